/*
 * Turns the bytes a terminal sends into PC key words, with the scan code in the high byte and the
 * character in the low byte. KeyDecoder::next hands its pending bytes to decodeKey, which picks by
 * the first two bytes between plain characters, CSI and SS3 sequences and Alt with a character.
 * The answer is a KeyStep: nothing consumed asks for more bytes, bytes consumed without a key are
 * dropped silently, and kUnknownKey stands for input the PC has no key for. The flag `final` says
 * that no more bytes will follow, so a sequence cut short is then settled instead of waited for.
 */
#include "platform/key_decoder.h"

#include <vector>

#include "platform/cp437.h"

namespace platform {

namespace {

constexpr uint8_t kEsc = 0x1B;

// PC scan codes of the US layout for the printable ASCII characters from
// blank (0x20) to tilde (0x7E).
constexpr uint8_t kAsciiScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};

// Enter, make(0x1C, 0x0D), is 0x1C0D; a low byte of 0 marks a key that gives no character.
uint16_t make(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>((scan << 8) | ch); }

bool isLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Also used for punctuation; c must lie in 0x20 to 0x7E, as the index is not checked.
uint8_t letterScan(uint8_t c) { return kAsciiScan[c - 0x20]; }

/// Keys that terminals send as escape sequences.
enum class Named { Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del, F1 };

/// Modifier keys held with a key (xterm's parameter minus one).
struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
  // Parameter 6 leaves bits 5, which is Shift (1) with Ctrl (4). Bits 2 and 8 (Alt and Meta) both
  // count as Alt, and a parameter of 1 or less means no modifier.
  static Modifiers fromParameter(int p) {
    Modifiers m;
    if (p > 1) {
      int bits = p - 1;
      m.shift = bits & 1;
      m.alt = bits & (2 | 8);
      m.ctrl = bits & 4;
    }
    return m;
  }
};

// Scan codes: plain (or with Shift), with Ctrl, with Alt.
struct ScanSet {
  uint8_t plain, ctrl, alt;
};
// The rows keep the order of Named from Home to Del, because namedKey uses the enumerator's value
// as the index.
constexpr ScanSet kNamedScan[] = {
    {0x47, 0x77, 0x97},  // Home
    {0x48, 0x8D, 0x98},  // Up
    {0x49, 0x84, 0x99},  // PgUp
    {0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x74, 0x9D},  // Right
    {0x4F, 0x75, 0x9F},  // End
    {0x50, 0x91, 0xA0},  // Down
    {0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x93, 0xA3},  // Del
};

uint16_t namedKey(Named key, Modifiers m) {
  const ScanSet& s = kNamedScan[static_cast<int>(key)];
  // Ctrl wins over Alt when both are held, and Shift alone leaves the plain code.
  uint8_t scan = m.ctrl ? s.ctrl : m.alt ? s.alt : s.plain;
  return make(scan, 0);
}

/// F1 to F12.
uint16_t functionKey(int n, Modifiers m) {
  if (n < 1 || n > 12) return kUnknownKey;
  if (n <= 10) {
    // The base is the code of F1 under the strongest modifier, in the order Ctrl, Alt, Shift.
    // Shift+F3 is 0x54 + 2 = 0x56.
    int base = m.ctrl ? 0x5E : m.alt ? 0x68 : m.shift ? 0x54 : 0x3B;
    return make(static_cast<uint8_t>(base + n - 1), 0);
  }
  // F11 and F12 have codes outside the runs of ten, so the count restarts at 11: Ctrl+F12 is 0x89
  // + 1 = 0x8A.
  int base = m.ctrl ? 0x89 : m.alt ? 0x8B : m.shift ? 0x87 : 0x85;
  return make(static_cast<uint8_t>(base + n - 11), 0);
}

/// Alt held with a printable ASCII character; unknown where the PC has none.
uint16_t altCharacter(uint8_t c) {
  if (isLetter(c)) return make(letterScan(c), 0);
  // Alt+1 to Alt+9 run from 0x78 to 0x80, and Alt+0 follows at 0x81.
  if (c >= '1' && c <= '9') return make(static_cast<uint8_t>(0x78 + c - '1'), 0);
  switch (c) {
    case '0':
      return make(0x81, 0);
    case '-':
      return make(0x82, 0);
    case '=':
      return make(0x83, 0);
    case '[':
    case ']':
    case ';':
    case '\'':
    case '`':
    case '\\':
    case ',':
    case '.':
    case '/':
      return make(letterScan(c), 0);
    case 0x7F:
    case 0x08:
      return make(0x0E, 0);
    case 0x0D:
      return make(0x1C, 0);
    case 0x09:
      return make(0xA5, 0);
    default:
      return kUnknownKey;
  }
}

/// A key given by its character code and modifiers (xterm's "modify other
/// keys" reports and the CSI u form).
uint16_t characterWithModifiers(uint32_t code, Modifiers m) {
  // Enter, Tab, Esc and Backspace come first because their words change with the modifiers in ways
  // the printable characters do not share. Where both are held, Ctrl is tested before Alt.
  switch (code) {
    case 13:
      return m.ctrl ? make(0x1C, 0x0A) : m.alt ? make(0x1C, 0) : make(0x1C, 0x0D);
    case 9:
      return m.ctrl    ? make(0x94, 0)
             : m.alt   ? make(0xA5, 0)
             : m.shift ? make(0x0F, 0)
                       : make(0x0F, 9);
    case 27:
      return m.alt ? make(0x01, 0) : make(0x01, 0x1B);
    case 8:
    case 127:
      return m.ctrl ? make(0x0E, 0x7F) : m.alt ? make(0x0E, 0) : make(0x0E, 8);
    default:
      break;
  }
  if (code >= 0x20 && code < 0x7F) {
    auto c = static_cast<uint8_t>(code);
    // Here Alt is tested before Ctrl, so Ctrl+Alt+letter gives the Alt key.
    if (m.alt) return altCharacter(c);
    // Masking with 0x1F gives the control code: 'c' (0x63) becomes 0x03. Ctrl with another
    // printable character falls through and gives the character itself.
    if (m.ctrl && isLetter(c)) return make(letterScan(c), static_cast<uint8_t>(c & 0x1F));
    if (m.shift && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
    return keyForCharacter(c);
  }
  auto byte = cp437FromUnicode(code);
  // ASCII has been dealt with above, so just the upper half of the code page is a key here; a
  // control code not listed in the switch ends as unknown.
  return byte && *byte >= 0x80 ? keyForCharacter(*byte) : kUnknownKey;
}

/// The numbered keys of "ESC [ n ~".
uint16_t tildeKey(int n, Modifiers m) {
  // The numbers skip 16 and 22, so the offset to the function key grows from 10 to 11 to 12: 15 is
  // F5, 17 is F6 and 23 is F11.
  switch (n) {
    case 1:
    case 7:
      return namedKey(Named::Home, m);
    case 2:
      return namedKey(Named::Ins, m);
    case 3:
      return namedKey(Named::Del, m);
    case 4:
    case 8:
      return namedKey(Named::End, m);
    case 5:
      return namedKey(Named::PgUp, m);
    case 6:
      return namedKey(Named::PgDn, m);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return functionKey(n - 10, m);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return functionKey(n - 11, m);
    case 23:
    case 24:
      return functionKey(n - 12, m);
    default:
      return kUnknownKey;
  }
}

/// Cursor keys and F1-F4 by their final letter (CSI and SS3 forms).
std::optional<uint16_t> letterKey(uint8_t final, Modifiers m) {
  switch (final) {
    case 'A':
      return namedKey(Named::Up, m);
    case 'B':
      return namedKey(Named::Down, m);
    case 'C':
      return namedKey(Named::Right, m);
    case 'D':
      return namedKey(Named::Left, m);
    case 'H':
      return namedKey(Named::Home, m);
    case 'F':
      return namedKey(Named::End, m);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return functionKey(final - 'P' + 1, m);
    default:
      // No key, rather than kUnknownKey, lets the caller go on to try letters of its own.
      return std::nullopt;
  }
}

KeyStep done(size_t consumed, std::optional<uint16_t> key) { return KeyStep{consumed, key}; }

/// "ESC [" ... : bytes[0] is ESC, bytes[1] is '['.
KeyStep decodeCsi(std::string_view bytes, bool final) {
  // The Linux console's F1-F5: ESC [ [ A ... ESC [ [ E.
  if (bytes.size() >= 3 && bytes[2] == '[') {
    if (bytes.size() < 4) return final ? done(bytes.size(), kUnknownKey) : KeyStep{};
    char c = bytes[3];
    if (c >= 'A' && c <= 'E') return done(4, functionKey(c - 'A' + 1, {}));
    return done(4, kUnknownKey);
  }
  // Bounds the wait for a final byte: a sequence without one among its first 32 bytes is given up
  // as unknown.
  constexpr size_t kLongest = 32;
  size_t i = 2;
  while (i < bytes.size() && i < kLongest) {
    auto b = static_cast<uint8_t>(bytes[i]);
    if (b >= 0x40 && b <= 0x7E) break;  // final byte
    if (b < 0x20 || b > 0x3F) {         // not part of a sequence
      // The offending byte is not consumed, so it is decoded afresh as the next key; an ESC there
      // can start a new sequence.
      return done(i, kUnknownKey);
    }
    ++i;
  }
  if (i >= kLongest) return done(i, kUnknownKey);
  if (i >= bytes.size()) {
    if (!final) return KeyStep{};
    // Alt+[ alone, or a sequence cut short.
    if (bytes.size() == 2) return done(2, altCharacter('['));
    return done(bytes.size(), kUnknownKey);
  }
  auto finalByte = static_cast<uint8_t>(bytes[i]);
  std::string_view params = bytes.substr(2, i - 2);
  size_t consumed = i + 1;

  // Terminal reports and private sequences carry no key.
  if (!params.empty() &&
      (params[0] == '<' || params[0] == '=' || params[0] == '>' || params[0] == '?')) {
    return done(consumed, std::nullopt);
  }
  // An empty parameter is stored as -1 so that it can be told from a written 0: ";5" gives {-1,
  // 5}, and no parameters at all give {-1}.
  std::vector<int> numbers;
  bool malformed = false;
  {
    int value = -1;
    for (char c : params) {
      if (c >= '0' && c <= '9') {
        value = (value < 0 ? 0 : value) * 10 + (c - '0');
        if (value > 100000) malformed = true;
      } else if (c == ';') {
        numbers.push_back(value);
        value = -1;
      } else {
        malformed = true;  // intermediate bytes, ':' sub-parameters
      }
    }
    numbers.push_back(value);
  }
  if (malformed) return done(consumed, kUnknownKey);
  // The default serves both for a parameter that is absent and for one left empty.
  auto number = [&](size_t k, int otherwise) {
    return k < numbers.size() && numbers[k] >= 0 ? numbers[k] : otherwise;
  };

  switch (finalByte) {
    case '~':
    case '^':
    case '$':
    case '@': {
      int n = number(0, 0);
      // Dropping only the brackets lets the pasted text between them decode as if it were typed.
      if (n == 200 || n == 201) return done(consumed, std::nullopt);  // paste brackets
      Modifiers m = Modifiers::fromParameter(number(1, 1));
      // These final bytes carry a modifier themselves, added to the one in the parameter: ESC [ 3
      // ^ is Ctrl+Del, 0x9300.
      if (finalByte == '^' || finalByte == '@') m.ctrl = true;
      if (finalByte == '$' || finalByte == '@') m.shift = true;
      // Here the key's code is the third number: ESC [ 27 ; 5 ; 99 ~ is Ctrl+c, 0x2E03.
      if (n == 27) {
        return done(consumed, characterWithModifiers(static_cast<uint32_t>(number(2, 0)),
                                                     Modifiers::fromParameter(number(1, 1))));
      }
      return done(consumed, tildeKey(n, m));
    }
    case 'u':
      // The code comes first in this form: ESC [ 97 ; 3 u is Alt+a, 0x1E00.
      return done(consumed, characterWithModifiers(static_cast<uint32_t>(number(0, 0)),
                                                   Modifiers::fromParameter(number(1, 1))));
    case 'Z':
      return done(consumed, make(0x0F, 0));
    case 'I':
    case 'O':
      return done(consumed, std::nullopt);  // focus reports
    // With two numbers, only a first one of 1 goes on as a key: ESC [ 1 ; 2 R is Shift+F3, while
    // ESC [ 24 ; 80 R is dropped.
    case 'R':
      // A cursor position report (row;column) rather than F3 with modifiers.
      if (numbers.size() == 2 && number(0, 1) != 1) return done(consumed, std::nullopt);
      break;
    default:
      break;
  }
  // ESC [ 1 ; m X, ESC [ m X (older xterm) and ESC [ X.
  int modifier = numbers.size() >= 2 ? number(1, 1) : number(0, 1);
  // ESC [ 1 ; 5 C has modifier 5 and gives Ctrl+Right, 0x7400; in plain ESC [ C the missing number
  // defaults to 1, no modifier.
  if (auto key = letterKey(finalByte, Modifiers::fromParameter(modifier))) {
    return done(consumed, key);
  }
  // rxvt: Shift with the cursor keys, ESC [ a ... ESC [ d.
  if (finalByte >= 'a' && finalByte <= 'd') {
    // No modifier is passed on, since Shift does not change the code of a cursor key.
    return done(consumed, letterKey(static_cast<uint8_t>(finalByte - 'a' + 'A'), {}));
  }
  return done(consumed, kUnknownKey);
}

/// "ESC O" ...: bytes[0] is ESC, bytes[1] is 'O'.
KeyStep decodeSs3(std::string_view bytes, bool final) {
  size_t i = 2;
  int modifier = 1;
  // Some terminals put the modifier between O and the letter: ESC O 5 D.
  if (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
    modifier = 0;
    // The bound on i allows at most six digits, which keeps the modifier well within an int.
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && i < 8) {
      modifier = modifier * 10 + (bytes[i] - '0');
      ++i;
    }
  }
  if (i >= bytes.size()) {
    if (!final) return KeyStep{};
    // ESC O with nothing after it is Alt+O, which can be known only once no more bytes will come.
    if (bytes.size() == 2) return done(2, altCharacter('O'));
    return done(bytes.size(), kUnknownKey);
  }
  auto c = static_cast<uint8_t>(bytes[i]);
  size_t consumed = i + 1;
  if (auto key = letterKey(c, Modifiers::fromParameter(modifier))) return done(consumed, key);
  switch (c) {
    case 'M':
      return done(consumed, make(0x1C, 0x0D));  // keypad Enter
    case 'a':
      // Lower-case a to d are the cursor keys with Ctrl; the three flags are shift, alt and ctrl.
      return done(consumed, namedKey(Named::Up, {false, false, true}));
    case 'b':
      return done(consumed, namedKey(Named::Down, {false, false, true}));
    case 'c':
      return done(consumed, namedKey(Named::Right, {false, false, true}));
    case 'd':
      return done(consumed, namedKey(Named::Left, {false, false, true}));
    case 'j':
      return done(consumed, make(0x37, '*'));
    case 'k':
      return done(consumed, make(0x4E, '+'));
    case 'l':
      return done(consumed, make(0x33, ','));
    case 'm':
      return done(consumed, make(0x4A, '-'));
    case 'n':
      return done(consumed, make(0x53, '.'));
    case 'o':
      return done(consumed, make(0x35, '/'));
    case 'X':
      return done(consumed, make(0x0D, '='));
    default:
      break;
  }
  if (c >= 'p' && c <= 'y') {
    // Indexed by the keypad digit, with 'p' for 0 and 'y' for 9: 'w' is 7 and gives 0x4737.
    static constexpr uint8_t kKeypadScan[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                0x4C, 0x4D, 0x47, 0x48, 0x49};
    return done(consumed, make(kKeypadScan[c - 'p'], static_cast<uint8_t>('0' + c - 'p')));
  }
  return done(consumed, kUnknownKey);
}

/// A character that is not part of an escape sequence.
KeyStep decodePlain(std::string_view bytes, bool final, const DecodeOptions& options) {
  auto b = static_cast<uint8_t>(bytes[0]);
  if (b < 0x80) {
    // A line feed is either Enter or the word that Ctrl+Enter also gives, 0x1C0A, as the options
    // choose.
    if (b == 0x0A) return done(1, options.lineFeedIsEnter ? make(0x1C, 0x0D) : make(0x1C, 0x0A));
    return done(1, keyForCharacter(b));
  }
  Utf8Step step = decodeUtf8(bytes);
  // A length of 0 means the character is still incomplete; at the end, the remaining bytes become
  // one unknown key.
  if (step.length == 0) return final ? done(bytes.size(), kUnknownKey) : KeyStep{};
  if (!step.character) return done(step.length, kUnknownKey);
  auto byte = cp437FromUnicode(*step.character);
  if (!byte) return done(step.length, kUnknownKey);
  return done(step.length, keyForCharacter(*byte));
}

}  // namespace

uint16_t keyForCharacter(uint8_t c) {
  if (c >= 0x20 && c < 0x7F) return make(kAsciiScan[c - 0x20], c);
  switch (c) {
    case 0x00:
      return make(0x03, 0);
    // Both codes become Backspace with character 8, whichever of them the terminal sends.
    case 0x08:
    case 0x7F:
      return make(0x0E, 0x08);
    case 0x09:
      return make(0x0F, 0x09);
    case 0x0A:
      return make(0x1C, 0x0A);
    case 0x0D:
      return make(0x1C, 0x0D);
    case 0x1B:
      return make(0x01, 0x1B);
    case 0x1C:
      return make(0x2B, 0x1C);
    case 0x1D:
      return make(0x1B, 0x1D);
    case 0x1E:
      return make(0x07, 0x1E);
    case 0x1F:
      return make(0x0C, 0x1F);
    default:
      break;
  }
  // The switch has already taken the codes with keys of their own, so 1 to 0x1A remain, standing
  // for a to z: 3 takes the scan code of 'c' and gives 0x2E03.
  if (c < 0x20) return make(letterScan(static_cast<uint8_t>('a' + c - 1)), c);  // Ctrl+letter
  return make(0, c);  // characters 128-255 (typed as Alt+keypad on a PC)
}

KeyStep decodeKey(std::string_view bytes, bool final, const DecodeOptions& options) {
  if (bytes.empty()) return KeyStep{};
  if (static_cast<uint8_t>(bytes[0]) != kEsc) return decodePlain(bytes, final, options);
  // A lone ESC may be the start of a sequence, so it counts as the Esc key only when no more bytes
  // will come.
  if (bytes.size() == 1) return final ? done(1, make(0x01, 0x1B)) : KeyStep{};
  auto next = static_cast<uint8_t>(bytes[1]);
  if (next == '[') return decodeCsi(bytes, final);
  if (next == 'O') return decodeSs3(bytes, final);
  // Only the first ESC is consumed, because the second may begin a sequence.
  if (next == kEsc) return done(1, make(0x01, 0x1B));
  if (next >= 0x80) {
    // Alt with a non-ASCII character: no PC key; swallow the character.
    Utf8Step step = decodeUtf8(bytes.substr(1));
    if (step.length == 0) return final ? done(bytes.size(), kUnknownKey) : KeyStep{};
    return done(1 + step.length, kUnknownKey);
  }
  return done(2, altCharacter(next));
}

// Steps without a key, such as reports and paste brackets, are skipped until a key turns up or the
// bytes run out. An incomplete sequence stays in pending_ for a later call.
std::optional<uint16_t> KeyDecoder::next(bool final) {
  while (!pending_.empty()) {
    KeyStep step = decodeKey(pending_, final, options_);
    // Without this return, a step that consumes nothing would repeat forever on the same bytes.
    if (step.consumed == 0) return std::nullopt;
    pending_.erase(0, step.consumed);
    if (step.key) return step.key;
  }
  return std::nullopt;
}

}  // namespace platform
