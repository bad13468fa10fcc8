/*
 * Checks the byte cleaner over all 256 values, then runs safeLongName and safeHostPath over one
 * shared table, so that each row shows where their results agree and where they part over path
 * characters.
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
  // The length is given because a string built from the bare literal would end at the leading NUL.
  EXPECT_EQ(safeName(std::string("\0x", 2)), "_x");
}

TEST(SafeLongName, KeepsWhatIsShownAndReplacesWhatActs) {
  // Some literals below are split after a hex escape, since a following hex digit such as the 1 in
  // "1m" would be read as part of it.
  const struct {
    std::string bytes;
    const char* longName;
    const char* hostPath;
  } cases[] = {
      {"Caf\xC3\xA9 \xE2\x98\xBA.txt", "Caf\xC3\xA9 \xE2\x98\xBA.txt",
       "Caf\xC3\xA9 \xE2\x98\xBA.txt"},
      // Not UTF-8: read as code page 437, byte for byte.
      {"Caf\x82 \xFF", "Caf\xC3\xA9 \xC2\xA0", "Caf\xC3\xA9 \xC2\xA0"},
      {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j", "a/b\\c:d*e?f\"g<h>i|j"},
      {std::string("\x1b[2J\x7f\0x", 7), "_[2J__x", "_[2J__x"},
      {"\xC2\x9B"
       "1m",
       "_1m", "_1m"},                                               // C1 CSI
      {"evil\xE2\x80\xAEtxt.exe", "evil_txt.exe", "evil_txt.exe"},  // right-to-left override
      {"a\xE2\x80\xA8"
       "b",
       "a_b", "a_b"},  // line separator
  };
  for (const auto& c : cases) {
    EXPECT_EQ(safeLongName(c.bytes), c.longName) << c.bytes;
    EXPECT_EQ(safeHostPath(c.bytes), c.hostPath) << c.bytes;
  }
}

}  // namespace
}  // namespace platform
