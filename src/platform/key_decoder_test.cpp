/*
 * Checks that terminal bytes come out as BIOS key values, both from decodeKey on one buffer and
 * from the KeyDecoder queue, which keeps bytes between calls. A table of sequences runs through
 * both ways, so a further key needs just one more row. The later tests cover what a row cannot
 * express: input decided by takeFinal, several keys in one push, reports that give no key, broken
 * UTF-8 and line feeds from a pipe. No decoder is shared between tests, so no pending bytes carry
 * over.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// One row of the table. The terminal and key names serve only to label a failure; the check itself
// uses the bytes and the value.
struct KeyCase {
  const char* terminal;
  const char* key;
  // Built from a C string literal, so a zero byte would end it early. A hex escape also takes in
  // every hex digit after it, which is why Alt+1 is written as two literals: joined, the 1 would
  // become part of the escape.
  std::string bytes;
  // Scan code in the high byte, character in the low one: 0x1E61 is scan code 0x1E with 0x61, the
  // letter a. Keys without a character have 0 in the low byte, as Up does with 0x4800.
  uint16_t bios;
};

// What xterm, the Linux console, tmux/screen and rxvt send for each key,
// and the BIOS value the programs must see.
const std::vector<KeyCase> kCases = {
    // Keys every terminal sends alike.
    {"any", "Enter", "\r", 0x1C0D},
    {"any", "Backspace (DEL)", "\x7f", 0x0E08},
    {"any", "Backspace (BS)", "\b", 0x0E08},
    {"any", "Tab", "\t", 0x0F09},
    {"any", "Ctrl+Enter (LF)", "\n", 0x1C0A},
    {"any", "Ctrl+C", "\x03", 0x2E03},
    {"any", "Ctrl+Q", "\x11", 0x1011},
    {"any", "Ctrl+F", "\x06", 0x2106},
    {"any", "Ctrl+V", "\x16", 0x2F16},
    {"any", "a", "a", 0x1E61},
    {"any", "A", "A", 0x1E41},
    {"any", "z", "z", 0x2C7A},
    {"any", "q", "q", 0x1071},
    {"any", "m", "m", 0x326D},
    {"any", "1", "1", 0x0231},
    {"any", "0", "0", 0x0B30},
    {"any", "!", "!", 0x0221},
    {"any", "space", " ", 0x3920},
    {"any", "&", "&", 0x0826},
    {"any", "+", "+", 0x0D2B},
    {"any", "-", "-", 0x0C2D},
    {"any", "?", "?", 0x353F},
    {"any", "Alt+G", "\x1bg", 0x2200},
    {"any", "Alt+Shift+G", "\x1bG", 0x2200},
    {"any", "Alt+Q", "\x1bq", 0x1000},
    {"any", "Alt+M", "\x1bm", 0x3200},
    {"any", "Alt+Z", "\x1bz", 0x2C00},
    {"any", "Alt+1",
     "\x1b"
     "1",
     0x7800},
    {"any", "Alt+Backspace", "\x1b\x7f", 0x0E00},
    // xterm (normal cursor mode, then application mode) and its modifiers.
    {"xterm", "Up", "\x1b[A", 0x4800},
    {"xterm", "Down", "\x1b[B", 0x5000},
    {"xterm", "Right", "\x1b[C", 0x4D00},
    {"xterm", "Left", "\x1b[D", 0x4B00},
    {"xterm", "Home", "\x1b[H", 0x4700},
    {"xterm", "End", "\x1b[F", 0x4F00},
    {"xterm app", "Up", "\x1bOA", 0x4800},
    {"xterm app", "Left", "\x1bOD", 0x4B00},
    {"xterm app", "Home", "\x1bOH", 0x4700},
    {"xterm app", "End", "\x1bOF", 0x4F00},
    {"xterm", "Ctrl+Left", "\x1b[1;5D", 0x7300},
    {"xterm", "Ctrl+Right", "\x1b[1;5C", 0x7400},
    {"xterm", "Shift+Left", "\x1b[1;2D", 0x4B00},
    {"xterm", "Alt+Left", "\x1b[1;3D", 0x9B00},
    {"xterm", "Ctrl+Home", "\x1b[1;5H", 0x7700},
    {"xterm", "Ins", "\x1b[2~", 0x5200},
    {"xterm", "Del", "\x1b[3~", 0x5300},
    {"xterm", "PgUp", "\x1b[5~", 0x4900},
    {"xterm", "PgDn", "\x1b[6~", 0x5100},
    {"xterm", "Ctrl+PgDn", "\x1b[6;5~", 0x7600},
    {"xterm", "F1", "\x1bOP", 0x3B00},
    {"xterm", "F2", "\x1bOQ", 0x3C00},
    {"xterm", "F3", "\x1bOR", 0x3D00},
    {"xterm", "F4", "\x1bOS", 0x3E00},
    {"xterm", "F5", "\x1b[15~", 0x3F00},
    {"xterm", "F6", "\x1b[17~", 0x4000},
    {"xterm", "F7", "\x1b[18~", 0x4100},
    {"xterm", "F8", "\x1b[19~", 0x4200},
    {"xterm", "F9", "\x1b[20~", 0x4300},
    {"xterm", "F10", "\x1b[21~", 0x4400},
    {"xterm", "F11", "\x1b[23~", 0x8500},
    {"xterm", "F12", "\x1b[24~", 0x8600},
    {"xterm", "Shift+F1", "\x1b[1;2P", 0x5400},
    {"xterm", "Ctrl+F10", "\x1b[21;5~", 0x6700},
    {"xterm", "Alt+F2", "\x1b[1;3Q", 0x6900},
    {"xterm", "Shift+Tab", "\x1b[Z", 0x0F00},
    {"xterm", "keypad Enter", "\x1bOM", 0x1C0D},
    {"xterm modifyOtherKeys", "Ctrl+Enter", "\x1b[27;5;13~", 0x1C0A},
    {"CSI u", "Ctrl+Enter", "\x1b[13;5u", 0x1C0A},
    {"CSI u", "Alt+X", "\x1b[120;3u", 0x2D00},
    // The Linux console.
    {"linux", "F1", "\x1b[[A", 0x3B00},
    {"linux", "F2", "\x1b[[B", 0x3C00},
    {"linux", "F3", "\x1b[[C", 0x3D00},
    {"linux", "F4", "\x1b[[D", 0x3E00},
    {"linux", "F5", "\x1b[[E", 0x3F00},
    {"linux", "F6", "\x1b[17~", 0x4000},
    {"linux", "F10", "\x1b[21~", 0x4400},
    {"linux", "Home", "\x1b[1~", 0x4700},
    {"linux", "End", "\x1b[4~", 0x4F00},
    {"linux", "Ins", "\x1b[2~", 0x5200},
    {"linux", "Del", "\x1b[3~", 0x5300},
    {"linux", "Up", "\x1b[A", 0x4800},
    // tmux and screen.
    {"tmux", "Home", "\x1b[1~", 0x4700},
    {"tmux", "End", "\x1b[4~", 0x4F00},
    {"tmux", "F1", "\x1bOP", 0x3B00},
    {"tmux", "F10", "\x1b[21~", 0x4400},
    {"tmux", "Ctrl+Left", "\x1b[1;5D", 0x7300},
    {"tmux", "Ctrl+Right", "\x1b[1;5C", 0x7400},
    {"tmux", "Left (application)", "\x1bOD", 0x4B00},
    {"screen", "Ctrl+Left", "\x1bO5D", 0x7300},
    // rxvt.
    {"rxvt", "Home", "\x1b[7~", 0x4700},
    {"rxvt", "End", "\x1b[8~", 0x4F00},
    {"rxvt", "F1", "\x1b[11~", 0x3B00},
    {"rxvt", "F4", "\x1b[14~", 0x3E00},
    {"rxvt", "Ctrl+Left", "\x1bOd", 0x7300},
    {"rxvt", "Ctrl+Right", "\x1bOc", 0x7400},
    {"rxvt", "Ctrl+Del", "\x1b[3^", 0x9300},
    // UTF-8 input as code page 437 bytes.
    {"utf-8", "e acute", "\xc3\xa9", 0x0082},
    {"utf-8", "u umlaut", "\xc3\xbc", 0x0081},
    {"utf-8", "box corner", "\xe2\x94\x8c", 0x00DA},
    {"utf-8", "euro (not in code page 437)", "\xe2\x82\xac", kUnknownKey},
    {"utf-8", "smiley glyph (a control byte)", "\xe2\x98\xba", kUnknownKey},
};

// Decodes each row twice, whole and in pieces, since a sequence that is right in one buffer could
// still be taken too early when its bytes arrive one at a time.
TEST(KeyDecoder, TerminalSequencesGiveTheirBiosValues) {
  for (const KeyCase& c : kCases) {
    SCOPED_TRACE(std::string(c.terminal) + " " + c.key);
    // Complete at once (a key sends its bytes together) ...
    KeyStep whole = decodeKey(c.bytes, false);
    // A smaller count would leave the tail of the sequence to be read as keys of its own; 0 would
    // mean the decoder still waits although the key is complete.
    EXPECT_EQ(whole.consumed, c.bytes.size());
    // Must be an ASSERT, because the next line dereferences the optional. A failure here ends the
    // whole test, so the rows after it are not tried.
    ASSERT_TRUE(whole.key.has_value());
    EXPECT_EQ(*whole.key, c.bios);
    // ... and byte by byte through the queue: no key before the last byte.
    KeyDecoder decoder;
    // Stops before the last byte; with i + 1 on the left nothing is subtracted from the unsigned
    // size. A one-byte key skips the loop, while ESC [ A gets two early calls to take, after ESC
    // and after the bracket.
    for (size_t i = 0; i + 1 < c.bytes.size(); ++i) {
      decoder.push(c.bytes.substr(i, 1));
      // The cast matters where char is signed: 0xC3 would be negative there and never reach 0x80,
      // so the UTF-8 rows would go unchecked.
      if (c.bytes[0] == 0x1b || static_cast<unsigned char>(c.bytes[0]) >= 0x80) {
        EXPECT_FALSE(decoder.take().has_value()) << "after byte " << i;
      }
    }
    // Needs at least one byte in the row, since the size less one would wrap around for an empty
    // string.
    decoder.push(c.bytes.substr(c.bytes.size() - 1));
    // Compares whole optionals, so a missing key is reported as a mismatch instead of being
    // dereferenced.
    EXPECT_EQ(decoder.take(), std::optional<uint16_t>(c.bios));
    EXPECT_FALSE(decoder.hasPending());
  }
}

// The same single byte gives nothing through take and Esc through takeFinal: the earlier call must
// leave it in the queue. 0x011B is scan code 0x01 with character 0x1B.
TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  KeyDecoder decoder;
  decoder.push("\x1b");
  EXPECT_FALSE(decoder.take().has_value());  // could be the start of a sequence
  EXPECT_EQ(decoder.takeFinal(), std::optional<uint16_t>(0x011B));
  EXPECT_FALSE(decoder.hasPending());
}

// What has arrived is decided in one of two ways: ESC and one character can still be read as an
// Alt key, while a sequence already into its parameters becomes the unknown key.
TEST(KeyDecoder, SequenceCutShortIsDecidedAtTheTimeout) {
  KeyDecoder bracket;
  bracket.push("\x1b[");
  EXPECT_FALSE(bracket.take().has_value());
  EXPECT_EQ(bracket.takeFinal(), std::optional<uint16_t>(0x1A00));  // Alt+[
  KeyDecoder longer;
  longer.push("\x1b[1;");
  EXPECT_EQ(longer.takeFinal(), std::optional<uint16_t>(kUnknownKey));
  // All four bytes went with that one key; otherwise the 1 and the semicolon would turn up as
  // typed characters.
  EXPECT_FALSE(longer.hasPending());
}

// Seven keys in one push, taken without any timeout. The second ESC settles the first as a plain
// Esc and then starts Up, and ESC [ [ B must give F2 (0x3C00), not Down.
TEST(KeyDecoder, KeysSentTogetherComeOutInOrder) {
  KeyDecoder decoder;
  decoder.push("x\x1b\x1b[Aq\r\x1b[[B\xc3\xa9");
  std::vector<uint16_t> keys;
  while (auto k = decoder.take()) keys.push_back(*k);
  EXPECT_EQ(keys, (std::vector<uint16_t>{0x2D78, 0x011B, 0x4800, 0x1071, 0x1C0D, 0x3C00, 0x0082}));
}

// The loop ends at the first empty answer, so take has to pass over a report and go on to the next
// key. If it returned none for the focus report at the front, the list would stay empty.
TEST(KeyDecoder, TerminalReportsAndUnknownSequences) {
  KeyDecoder decoder;
  // A focus report, a cursor position report and paste brackets carry no key;
  // an unknown function key rings the bell like any extended key.
  decoder.push("\x1b[I\x1b[12;40R\x1b[200~a\x1b[201~\x1b[99~b");
  std::vector<uint16_t> keys;
  while (auto k = decoder.take()) keys.push_back(*k);
  EXPECT_EQ(keys, (std::vector<uint16_t>{0x1E61, kUnknownKey, 0x3062}));
}

TEST(KeyDecoder, InvalidUtf8AndStreamInput) {
  EXPECT_EQ(decodeKey("\xff", false).key, std::optional<uint16_t>(kUnknownKey));
  // Only the broken lead byte is used up, so the parenthesis after it remains to be decoded as a
  // key.
  EXPECT_EQ(decodeKey("\xc3(", false).consumed, 1u);
  EXPECT_EQ(decodeKey("\xc3", false).consumed, 0u);  // the rest may come
  // With final set, the lone lead byte that waited above is given up as an unknown key.
  EXPECT_EQ(decodeKey("\xc3", true).key, std::optional<uint16_t>(kUnknownKey));
  // From a file or pipe a line feed ends a line like Enter.
  EXPECT_EQ(decodeKey("\n", false, DecodeOptions{true}).key, std::optional<uint16_t>(0x1C0D));
}

}  // namespace
}  // namespace platform
