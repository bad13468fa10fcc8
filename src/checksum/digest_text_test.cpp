/*
 * Checks the hexadecimal writers and readers against fixed texts, in round trips and with
 * malformed input. The strict lower-case reader is tried on every byte value as hexText writes it,
 * then on texts it must refuse.
 */
#include "checksum/digest_text.h"

#include <gtest/gtest.h>

namespace checksum {
namespace {

TEST(DigestText, WritesLowerCaseAndReadsEitherCase) {
  EXPECT_EQ(crc32Text(0xCBF43926u), "cbf43926");
  EXPECT_EQ(crc32Text(0x0000000Au), "0000000a");
  const uint8_t bytes[] = {0x00, 0x0F, 0xA0, 0xFF};
  EXPECT_EQ(hexText(bytes), "000fa0ff");

  const auto sha = sha1FromText("A9993E364706816ABA3E25717850C26C9CD0D89D");
  ASSERT_TRUE(sha);
  EXPECT_EQ(hexText(*sha), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(crc32FromText("CBF43926"), 0xCBF43926u);
  EXPECT_EQ(crc32FromText("a"), 0xAu);  // leading zeros dropped
}

TEST(DigestText, RefusesWhatIsNotADigest) {
  // In turn: empty, 39 digits, 41 digits, then two texts of the right length whose first character
  // is no digit.
  for (const char* text :
       {"", "a9993e364706816aba3e25717850c26c9cd0d89",
        "a9993e364706816aba3e"
        "25717850c26c9cd0d89d0",
        "g9993e364706816aba3e25717850c26c9cd0d89d", " 9993e364706816aba3e25717850c26c9cd0d89d"}) {
    EXPECT_FALSE(sha1FromText(text)) << text;
  }
  for (const char* text : {"", "123456789", "12 4", "-1", "0x12", "cbf4392g"}) {
    EXPECT_FALSE(crc32FromText(text)) << text;
  }
}

TEST(DigestText, LowerHexIsReadExactlyAsWritten) {
  for (int b = 0; b < 256; ++b) {
    const uint8_t in[1] = {static_cast<uint8_t>(b)};
    uint8_t out[1] = {};
    EXPECT_TRUE(readLowerHex(hexText(in), out)) << b;
    EXPECT_EQ(out[0], b);
  }
  uint8_t two[2];
  // Two bytes need four characters, so "abc" and "abcde" fail on length and the others on a
  // character. The byte 0xB0 is negative where char is signed, which tries the table index's cast;
  // its literal is split so that the c is not read as part of the escape.
  for (const char* text : {"ABCD", "abc", "abcde", "ab g",
                           "ab\xb0"
                           "c",
                           "0x12", "ab:d"}) {
    EXPECT_FALSE(readLowerHex(text, two)) << text;
  }
}

}  // namespace
}  // namespace checksum
