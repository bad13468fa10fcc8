/*
 * Pins down how lines are read through a six-byte buffer, cut, and ended by the end of the file,
 * and how line ends are trimmed.
 */
#include "catalogue/text_lines.h"

#include <gtest/gtest.h>

#include "support/memory_drive.h"

namespace {

TEST(ReadLine, ClearsBitSevenAndLeavesTheRestOfALongLine) {
  // 0xC3 without bit 7 is 0x43, C. The literal is split because D would otherwise be read as part
  // of the hex escape.
  platform::StringFile in(
      "AB\xC3"
      "D\nLONGLINE\nlast");
  char buf[6];
  ASSERT_TRUE(catalogue::readLine(buf, 6, in));
  EXPECT_STREQ(buf, "ABCD");
  ASSERT_TRUE(catalogue::readLine(buf, 6, in));
  EXPECT_STREQ(buf, "LONGL");
  ASSERT_TRUE(catalogue::readLine(buf, 6, in));
  EXPECT_STREQ(buf, "NE");                        // the sixth byte of the long line is lost
  EXPECT_FALSE(catalogue::readLine(buf, 6, in));  // no line feed: end of file
  EXPECT_STREQ(buf, "last");
  EXPECT_FALSE(catalogue::readLine(buf, 6, in));
  EXPECT_STREQ(buf, "");
}

TEST(CutAtLineEnd, CutsAtTheFirstLineFeedThenCarriageReturn) {
  char a[] = "AB\r\nCD";
  catalogue::cutAtLineEnd(a);
  EXPECT_STREQ(a, "AB");
  // The line feed goes first, leaving X, carriage return, Y; the second cut then leaves X.
  char b[] = "X\rY\n";
  catalogue::cutAtLineEnd(b);
  EXPECT_STREQ(b, "X");
}

}  // namespace
