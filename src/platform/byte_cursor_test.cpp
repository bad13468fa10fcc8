#include "platform/byte_cursor.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// A read that the bytes cannot satisfy takes nothing: the next read still
// starts where the failed one did, and the end is never passed.
TEST(ByteCursor, AShortReadTakesNothing) {
  const std::string bytes("\x01\x02\x03", 3);
  ByteCursor in(bytes);
  std::string_view four;
  EXPECT_FALSE(in.take(4, four));
  EXPECT_EQ(in.take(4), nullptr);
  uint16_t w = 0;
  ASSERT_TRUE(in.word(w));
  EXPECT_EQ(w, 0x0201);
  EXPECT_FALSE(in.word(w));
  EXPECT_EQ(in.position(), 2u);
  uint8_t b = 0;
  ASSERT_TRUE(in.byte(b));
  EXPECT_EQ(b, 3);
  EXPECT_TRUE(in.atEnd());
  EXPECT_FALSE(in.byte(b));
  EXPECT_EQ(in.takeUpTo(9), "");
}

TEST(ByteCursor, LinesEndAtALineFeedOnly) {
  struct Case {
    std::string bytes;
    size_t room;
    ByteCursor::Line expected;
    std::string text;
    size_t after;  // position after the read
  };
  const Case cases[] = {
      {"abc\nd", 8, ByteCursor::Line::Ok, "abc", 4},
      {"\n", 0, ByteCursor::Line::Ok, "", 1},
      {"abc\n", 3, ByteCursor::Line::Ok, "abc", 4},
      {"abcd\n", 3, ByteCursor::Line::TooLong, "", 0},
      {"abc", 3, ByteCursor::Line::EndOfFile, "", 0},
      {"abcd", 3, ByteCursor::Line::TooLong, "", 0},
      {"", 3, ByteCursor::Line::EndOfFile, "", 0},
      // Every other byte is a character, those of 8Ah and 80h among them.
      {std::string("\x8A\x80\0\r\x1b\n", 6), 8, ByteCursor::Line::Ok,
       std::string("\x8A\x80\0\r\x1b", 5), 6},
  };
  for (const Case& c : cases) {
    ByteCursor in(c.bytes);
    std::string_view text;
    EXPECT_EQ(in.line(c.room, text), c.expected) << c.bytes;
    if (c.expected == ByteCursor::Line::Ok) {
      EXPECT_EQ(text, c.text) << c.bytes;
    }
    EXPECT_EQ(in.position(), c.after) << c.bytes;
  }
}

}  // namespace
}  // namespace platform
