/*
 * Matches, splits, cleans and checks DOS names as plain string work, with no state kept between
 * calls. Mask matching lays mask and name out in fixed 11-character forms and compares them
 * position by position. It folds case through the same helper as dosUpper and sameDosName, so all
 * three agree on which letters are equal. Cleaning takes two routes: safeName replaces byte for
 * byte and keeps the length, while safeLongName and safeHostPath share cleanText, whose result is
 * UTF-8 and can be longer than its input.
 */
#include "platform/dos_names.h"

#include <cstring>
#include <string_view>

#include "platform/cp437.h"
#include "platform/platform.h"

namespace platform {

namespace {

// Expands a name or mask into the 11-character FCB form; in a mask a star
// fills the rest of its field with question marks.
std::string fcbForm(const std::string& text) {
  std::string out(11, ' ');
  size_t dot = text.find('.');
  std::string base = dot == std::string::npos ? text : text.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : text.substr(dot + 1);
  auto fill = [&](const std::string& part, size_t start, size_t width) {
    for (size_t i = 0, j = 0; i < width && j < part.size(); ++j) {
      if (part[j] == '*') {
        for (; i < width; ++i) out[start + i] = '?';
        return;
      }
      out[start + i++] = part[j];
    }
  };
  fill(base, 0, 8);
  fill(ext, 8, 3);
  return out;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace

bool dosMaskMatch(const std::string& mask, const std::string& name) {
  // "*.*" is eleven question marks: every name.
  if (mask == "*.*") return true;
  if (name == "." || name == "..") {
    return mask == "*.*" || mask == "*" || mask == name;
  }
  std::string m = fcbForm(mask), n = fcbForm(name);
  for (size_t i = 0; i < 11; ++i) {
    // A question mark also matches the padding, so "A?.TXT" takes A.TXT. The mask "*" leaves the
    // extension blank and so takes README but not README.TXT.
    if (m[i] != '?' && upper(m[i]) != upper(n[i])) return false;
  }
  return true;
}

std::vector<std::string> splitDosPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

char safeNameByte(char c) {
  // Where char is signed, 0x80 and above would be negative and fall under the 0x20 test below.
  const auto b = static_cast<unsigned char>(c);
  if (b < 0x20 || b == 0x7F) return '_';
  if (std::strchr("\\/:*?\"<>|", c)) return '_';
  return c;
}

std::string safeName(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = safeNameByte(c);
  return out;
}

namespace {

/// True for a character that acts on how text is shown rather than being shown.
bool isControlCharacter(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x200E || c == 0x200F || c == 0x2028 ||
         c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const Utf8Step step = decodeUtf8(bytes);
    // A step of length zero would never shorten the view, so the loop must stop here.
    if (step.length == 0 || !step.character) return false;
    bytes.remove_prefix(step.length);
  }
  return true;
}

/// True for the bytes of printable ASCII that safeNameByte keeps.
bool plainNameByte(unsigned char b, bool keepPathCharacters) {
  // Bytes from 0x80 up are refused although safeNameByte keeps them: they have to be decoded
  // before they can be judged.
  if (b < 0x20 || b >= 0x7F) return false;
  switch (b) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return keepPathCharacters;
    default:
      return true;
  }
}

std::string cleanText(std::string_view bytes, bool keepPathCharacters) {
  // Most names are printable ASCII with nothing to replace.
  bool plain = true;
  for (char c : bytes) {
    if (!plainNameByte(static_cast<unsigned char>(c), keepPathCharacters)) {
      plain = false;
      break;
    }
  }
  if (plain) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  auto put = [&](char32_t c) {
    // The c < 0x80 test must come before the narrowing cast: U+012F would otherwise shrink to 0x2F
    // and be taken for a slash.
    if (isControlCharacter(c) ||
        (!keepPathCharacters && c < 0x80 && std::strchr("\\/:*?\"<>|", static_cast<char>(c)))) {
      c = '_';
    }
    appendUtf8(out, c);
  };
  // The choice holds for the whole text: one malformed byte makes every byte count as code page
  // 437, even those that form valid UTF-8 sequences.
  if (isUtf8(bytes)) {
    while (!bytes.empty()) {
      const Utf8Step step = decodeUtf8(bytes);
      put(*step.character);
      bytes.remove_prefix(step.length);
    }
  } else {
    for (char b : bytes) {
      const auto byte = static_cast<uint8_t>(b);
      put(byte < 0x80 ? char32_t{byte} : cp437Glyph(byte));
    }
  }
  return out;
}

}  // namespace

std::string safeLongName(std::string_view bytes) { return cleanText(bytes, false); }

std::string safeHostPath(std::string_view bytes) { return cleanText(bytes, true); }

std::string withoutEmptyExtensions(const std::string& path) {
  std::string out;
  out.reserve(path.size());
  size_t start = 0;  // where the current component begins in `out`
  auto endComponent = [&] {
    std::string_view part(out.data() + start, out.size() - start);
    // Only a sole dot at the end goes: "NOEXT." has its first dot at 5, the last index. In ".."
    // and "A.." the first dot is not the last, and "." is too short.
    if (part.size() >= 2 && part.back() == '.' && part.find('.') == part.size() - 1) {
      out.pop_back();
    }
  };
  for (char c : path) {
    if (c == '\\' || c == '/') {
      // This runs before the separator is appended, as pop_back must remove the dot at the very
      // end of the output.
      endComponent();
      out += c;
      start = out.size();
    } else {
      out += c;
    }
  }
  endComponent();
  return out;
}

std::string dosUpper(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = upper(c);
  return out;
}

bool isValid83(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  size_t dot = name.find('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string::npos && ext.empty()) return false;
  // The dot in this list is what refuses a second one: "A.B.C" splits into "A" and "B.C", which
  // passes the length checks above.
  static const char* forbidden = "\"*+,./:;<=>?[\\]| ";
  for (const std::string* part : {&base, &ext}) {
    for (char c : *part) {
      unsigned char u = static_cast<unsigned char>(c);
      if (u < 32 || u == 127 || std::strchr(forbidden, c)) return false;
    }
  }
  return true;
}

bool isValidVolumeLabel(const std::string& label) {
  if (label.empty() || label.size() > 11 || label[0] == ' ') return false;
  // Unlike the list in isValid83 this one has no blank, so "MY DISK" passes.
  static const char* forbidden = "\"*+,./:;<=>?[\\]|";
  for (char c : label) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u > 126 || std::strchr(forbidden, c)) return false;
  }
  return true;
}

bool sameDosName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

bool dosSearchTakes(uint8_t searchAttributes, uint8_t entryAttributes) {
  // The label bit decides alone, so a label that is also marked hidden needs no hidden bit in the
  // search.
  if (entryAttributes & kVolumeLabel) return searchAttributes & kVolumeLabel;
  uint8_t special = entryAttributes & (kHidden | kSystem | kDirectory);
  // Every special bit of the entry must be asked for: a hidden directory is not handed out to a
  // search for directories alone.
  return (special & ~searchAttributes) == 0;
}

}  // namespace platform
