/*
 * Checks that control and path characters in names turn into underscores, byte by byte over all
 * 256 values and then on whole strings.
 */
#include "platform/dos_names.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(SafeName, ControlAndPathCharactersBecomeUnderscores) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool unsafe =
        b < 0x20 || b == 0x7F || std::string("\\/:*?\"<>|").find(c) != std::string::npos;
    EXPECT_EQ(safeNameByte(c), unsafe ? '_' : c) << b;
  }
  EXPECT_EQ(safeName(std::string("A.B \x1b[2J\x80\xff", 10)), "A.B _[2J\x80\xff");
  // The explicit length keeps the leading zero byte.
  EXPECT_EQ(safeName(std::string("\0x", 2)), "_x");
}

}  // namespace
}  // namespace platform
