#include "selection/wild_match.h"

namespace selection {

namespace {
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
}  // namespace

int wildMatch(const char* pattern, const char* text) {
  if (!pattern || !text) return 0;
  for (;;) {
    char pc = *pattern;
    if (pc == '*') return 1;
    if (pc == '?') {
      ++pattern;
      if (*text) ++text;
      continue;
    }
    if (upper(pc) != upper(*text)) return 0;
    if (pc == '\0') return 1;
    ++pattern;
    ++text;
  }
}

}  // namespace selection
