#include "selection/long_name_match.h"

#include <vector>

#include "platform/cp437.h"

namespace selection {

namespace {

/// The characters of UTF-8 text (a byte that is not UTF-8 stands for itself).
std::vector<char32_t> charactersOf(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  while (!text.empty()) {
    const platform::Utf8Step step = platform::decodeUtf8(text);
    const size_t length = step.length == 0 ? text.size() : step.length;
    out.push_back(step.character ? *step.character : static_cast<unsigned char>(text[0]));
    text.remove_prefix(step.character ? length : 1);
  }
  return out;
}

char32_t folded(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

}  // namespace

bool longNameMatch(std::string_view spec, std::string_view name) {
  const std::vector<char32_t> p = charactersOf(spec), n = charactersOf(name);
  // The usual walk with one star to go back to: linear in most cases,
  // never worse than the lengths' product.
  size_t i = 0, j = 0, star = p.size(), resume = 0;
  while (j < n.size()) {
    if (i < p.size() && (p[i] == '?' || (p[i] != '*' && folded(p[i]) == folded(n[j])))) {
      ++i;
      ++j;
    } else if (i < p.size() && p[i] == '*') {
      star = i++;
      resume = j;
    } else if (star != p.size()) {
      i = star + 1;
      j = ++resume;
    } else {
      return false;
    }
  }
  while (i < p.size() && p[i] == '*') ++i;
  return i == p.size();
}

}  // namespace selection
