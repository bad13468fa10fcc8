/*
 * Walks pattern and text together, one character at a time, until a star, a mismatch or their
 * common end decides.
 */
#include "selection/wild_match.h"

namespace selection {

namespace {
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
}  // namespace

bool wildMatch(const char* pattern, const char* text) {
  if (!pattern || !text) return false;
  for (;;) {
    char pc = *pattern;
    if (pc == '*') return true;
    if (pc == '?') {
      ++pattern;
      if (*text) ++text;
      continue;
    }
    if (upper(pc) != upper(*text)) return false;
    if (pc == '\0') return true;
    ++pattern;
    ++text;
  }
}

}  // namespace selection
