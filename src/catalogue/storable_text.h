#pragma once
// What a text of the catalogue may hold: every byte but the two that a
// text line of the catalogue file cannot carry.

#include <cstddef>
#include <string>
#include <string_view>

namespace catalogue {

/// The longest text a text line of the catalogue file holds.
constexpr size_t kLongestText = 254;

/// What a line feed (which would end the line) or a zero byte (which would
/// end the text) becomes when a text enters the catalogue: the same byte
/// that names read from a disk get for a control character.
constexpr char kUnstorableByte = '_';

/// True for a byte a text line can carry.
constexpr bool storableByte(char c) { return c != '\n' && c != '\0'; }

/// `text` as the catalogue keeps it: cut to kLongestText bytes, each line
/// feed and zero byte turned into kUnstorableByte, every other byte as it is.
inline std::string storableText(std::string_view text) {
  std::string out(text.substr(0, kLongestText));
  for (char& c : out) {
    if (!storableByte(c)) c = kUnstorableByte;
  }
  return out;
}

}  // namespace catalogue
