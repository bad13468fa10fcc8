/*
 * Runs longNameMatch over a table of specs and names, with wildcards, letter case, characters of
 * several bytes and empty texts.
 */
#include "selection/long_name_match.h"

#include <gtest/gtest.h>

namespace selection {
namespace {

// "*a*b*c*" fails on "xxaxxcxxb" because the only b is the last character, which leaves no c after
// it. "*.*" needs a real dot in the name.
TEST(LongNameMatch, TheWholeNameInEitherCase) {
  const struct {
    const char* spec;
    const char* name;
    bool matches;
  } cases[] = {
      {"copyright*", "COPYRIGHT.txt", true},
      {"*.txt", "COPYRIGHT.txt", true},
      {"*.txt", "notes.text", false},
      {"*right*", "COPYRIGHT.txt", true},
      {"copyright", "COPYRIGHT.txt", false},
      {"*", "anything at all", true},
      {"*.*", "no dot", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"caf?*", "caf\xC3\xA9 notes", true},  // ? takes the whole é
      {"CAF\xC3\xA9*", "caf\xC3\xA9 notes", true},
      {"\xC3\x89*", "\xC3\xA9t\xC3\xA9", false},  // only a to z fold
      {"*a*b*c*", "xxaxxbxxc", true},
      {"*a*b*c*", "xxaxxcxxb", false},
      {"", "", true},
      {"", "x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(longNameMatch(c.spec, c.name), c.matches) << c.spec << " / " << c.name;
  }
}

}  // namespace
}  // namespace selection
