#include "platform/byte_view.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ByteOrder, LittleEndianLoadsAndStores) {
  unsigned char b[4] = {};
  storeLe32(b, 0x80FF0102u);
  EXPECT_EQ(b[0], 0x02);
  EXPECT_EQ(b[1], 0x01);
  EXPECT_EQ(b[2], 0xFF);
  EXPECT_EQ(b[3], 0x80);
  EXPECT_EQ(loadLe32(b), 0x80FF0102u);
  EXPECT_EQ(loadLe16(b + 2), 0x80FF);
  storeLe16(b, 0xFFFF);
  EXPECT_EQ(loadLe16(b), 0xFFFF);
}

TEST(ByteOrder, ViewReadsNothingPastItsEnd) {
  const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
  const ByteView view(bytes, 5);
  EXPECT_EQ(view.u16(3), 0x0504);
  EXPECT_EQ(view.u16(4, 7), 7);  // one byte left
  EXPECT_EQ(view.u32(1), 0x05040302u);
  EXPECT_EQ(view.u32(2), 0u);
  EXPECT_EQ(view.u8(5, 9), 9);
  EXPECT_TRUE(view.sub(4, 2).empty());
  EXPECT_EQ(view.sub(1, 2).u16(0), 0x0302);
  EXPECT_TRUE(view.sub(6, 0).empty());  // past the end: no view, not a view of nothing there
}

}  // namespace
}  // namespace platform
