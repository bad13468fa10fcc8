/*
 * Checks the encoder's two paths byte for byte, then the code page 437 conversions. The table
 * cases give each input a fresh encoder, so a sequence held from one case cannot leak into the
 * next. The mixed and split cases keep one encoder across calls, because the held sequence is the
 * state they test.
 */
#include "platform/screen_encoder.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace platform {
namespace {

std::string encode(const std::string& text) {
  ScreenEncoder e;
  std::string out;
  e.encode(text, out);
  // Without this a trailing open sequence, such as ESC [ alone, would stay held and be missing
  // from the result.
  e.finish(out);
  return out;
}

TEST(ScreenEncoder, TextAndTheProgramsSequencesPass) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain text\r\n", "plain text\r\n"},
      {"\x1b[H\x1b[2J", "\x1b[H\x1b[2J"},
      {"\x1b[K", "\x1b[K"},
      {"\x1b[24;21H", "\x1b[24;21H"},
      {"\x1b[0;1;37;44mA\x1b[0;0;37;40m", "\x1b[0;1;37;44mA\x1b[0;0;37;40m"},
      {"\x1b[8D", "\x1b[8D"},
      {"\x1b[?25l", "\x1b[?25l"},
      {"\a\b \b\t\f", "\a\b \b\t\f"},
      // Code page 437 bytes as their Unicode characters.
      {"caf\x82", "caf\xc3\xa9"},
      {"\xc9\xcd\xbb", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"},
      {"\xff", "\xc2\xa0"},
      // Control bytes of data as their glyphs, never as controls.
      {"\x01\x7f", "\xe2\x98\xba\xe2\x8c\x82"},
      {"\x0e\x1a", "\xe2\x99\xab\xe2\x86\x92"},
      // DOS video-mode settings are dropped, ANSI modes too.
      {"\x1b[=2h\x1b[=3hX", "X"},
      {"\x1b[2h\x1b[4hX", "X"},
      // Escapes that are not the program's sequences show as text.
      {"\x1b]0;title\a", "\xe2\x86\x90]0;title\a"},
      {"\x1bPq", "\xe2\x86\x90Pq"},
      {"\x1b[2S", "\xe2\x86\x90[2S"},
      {"\x1b[", "\xe2\x86\x90["},
  };
  for (const Case& c : cases) EXPECT_EQ(encode(c.in), c.out) << "input: " << c.in;
}

TEST(ScreenEncoder, DataShowsEveryByteAsItsGlyph) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"\x01\x02", "\xe2\x98\xba\xe2\x98\xbb"},  // smiling faces
      {"\x1b[2J", "\xe2\x86\x90[2J"},            // <- [2J, not a clear
      {"\x1b[?1049h\x1b[8m", "\xe2\x86\x90[?1049h\xe2\x86\x90[8m"},
      {"\n\r\b\a\t\f", "\xe2\x97\x99\xe2\x99\xaa\xe2\x97\x98\xe2\x80\xa2\xe2\x97\x8b\xe2\x99\x80"},
      {std::string("\0", 1), " "},
      {"\x7f\x82\xff", "\xe2\x8c\x82\xc3\xa9\xc2\xa0"},
  };
  for (const Case& c : cases) {
    ScreenEncoder e;
    std::string out;
    e.encodeData(c.in, out);
    // Adds nothing here, since encodeData holds no bytes back, not even a trailing Esc.
    e.finish(out);
    EXPECT_EQ(out, c.out) << "data: " << c.in;
  }
}

TEST(ScreenEncoder, DataCannotFinishASequenceTheProgramBegan) {
  ScreenEncoder e;
  std::string out;
  e.encode("A\x1b[", out);
  // The held ESC [ is flushed as glyphs first, so 2J meets no open sequence and the later ESC [K
  // starts afresh.
  e.encodeData("2J", out);
  e.encode("\x1b[K", out);
  EXPECT_EQ(out, "A\xe2\x86\x90[2J\x1b[K");
  EXPECT_FALSE(e.usedAttributes());
}

TEST(ScreenEncoder, SequenceSplitBetweenWrites) {
  ScreenEncoder e;
  std::string out;
  e.encode("ab\x1b[1", out);
  // ESC [1 is held back; the 2 of the next write extends the same parameter, giving row 12.
  EXPECT_EQ(out, "ab");
  e.encode("2;5Hc", out);
  EXPECT_EQ(out, "ab\x1b[12;5Hc");
  // Only a passed sequence ending in m sets the flag, so the cursor move leaves it false.
  EXPECT_FALSE(e.usedAttributes());
  e.encode("\x1b[0m", out);
  EXPECT_TRUE(e.usedAttributes());
}

TEST(Cp437, EveryHighByteRoundTrips) {
  // The counter is an int because an 8-bit one would never reach 256.
  for (int b = 128; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    std::string utf8 = cp437ToUtf8(one);
    EXPECT_EQ(utf8ToCp437(utf8), std::optional<std::string>(one)) << b;
  }
  // One character without a code page 437 byte fails the whole conversion.
  EXPECT_EQ(utf8ToCp437("\xe2\x82\xac"), std::nullopt);  // the euro sign
  EXPECT_EQ(utf8ToCp437("\xc3"), std::nullopt);          // cut short
}

}  // namespace
}  // namespace platform
