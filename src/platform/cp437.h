#pragma once
// Code page 437, the PC's character set, against Unicode and UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The Unicode character a code page 437 byte shows as on the PC screen
/// (bytes 1-31 and 127 as their glyphs, 0 as a blank).
char32_t cp437Glyph(uint8_t byte);

/// The code page 437 byte for a character that a PC keyboard can type:
/// ASCII as itself, the characters of bytes 128-255 as those bytes; none
/// for anything else (the glyphs of the control bytes included).
std::optional<uint8_t> cp437FromUnicode(char32_t c);

/// Appends the UTF-8 form of `c`.
void appendUtf8(std::string& out, char32_t c);

/// One character decoded from UTF-8.
struct Utf8Step {
  /// Bytes the character takes; 0 when the text ends inside it.
  size_t length = 0;
  /// The character, or none when the bytes are not valid UTF-8 (then
  /// `length` is 1: skip the bad byte).
  std::optional<char32_t> character;
};

/// Decodes the character at the start of `bytes`.
Utf8Step decodeUtf8(std::string_view bytes);

/// Code page 437 text as UTF-8, every byte as its glyph.
std::string cp437ToUtf8(std::string_view text);

/// UTF-8 text (a host file name) as code page 437, or none when a character
/// has no code page 437 byte or the text is not valid UTF-8.
std::optional<std::string> utf8ToCp437(std::string_view text);

}  // namespace platform
