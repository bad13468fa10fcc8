/*
 * Reads lists of decimal integers from typed text. Both public readers call readSeparated, which
 * alternates between one separator and one readInt, sharing a position that moves past what was
 * accepted.
 */
#include "selection/number_list.h"

namespace selection {

namespace {
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// One "%d" at `pos`; false (pos unchanged) when no number is there.
bool readInt(const std::string& text, size_t& pos, int& value) {
  size_t i = pos;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  // A digit must follow the sign directly, so "- 5" is no number.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  long v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // Stops growing at six digits, which avoids overflow yet stays beyond the clamping limits; the
    // remaining digits are still consumed.
    if (v < 100000) v = v * 10 + (text[i] - '0');
    ++i;
  }
  if (negative) v = -v;
  if (v > 32767) v = 32767;
  if (v < -32768) v = -32768;
  value = static_cast<int>(v);
  pos = i;
  return true;
}

std::vector<int> readSeparated(const std::string& text, size_t most, char separator) {
  std::vector<int> out;
  size_t pos = 0;
  while (out.size() < most) {
    if (!out.empty()) {
      // The separator must follow the number at once: "1, 2" gives both numbers, "1 ,2" only the
      // first.
      if (pos >= text.size() || text[pos] != separator) break;
      ++pos;
    }
    int value = 0;
    if (!readInt(text, pos, value)) break;
    out.push_back(value);
  }
  return out;
}
}  // namespace

std::vector<int> readNumberList(const std::string& text, size_t most) {
  return readSeparated(text, most, ',');
}

std::vector<int> readSlashList(const std::string& text) { return readSeparated(text, 3, '/'); }

}  // namespace selection
