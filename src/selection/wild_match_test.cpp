/*
 * Checks by table how a typed file pattern is split into name and extension, and how such a
 * pattern is then matched against a text, including ends of text and null arguments.
 */
#include "selection/wild_match.h"

#include <gtest/gtest.h>

#include "selection/file_pattern.h"

namespace {

TEST(WildMatch, FollowsTheStarAndQuestionMarkRules) {
  struct Case {
    const char* pattern;
    const char* text;
    int expected;
  } cases[] = {
      {"?", "", 1},
      {"", "A", 0},
      {"readme", "README", 1},
      {"A*B", "AXYZ", 1},
      {"AB?", "AB", 1},
      {"AB??*", "AB", 1},
      {"AB", "ABC", 0},
      {"ABC", "AB", 0},
      {"A?C", "ABC", 1},
      {"DISK*", "DISK1      ", 1},
      {"*", "", 1},
      {"", "", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(selection::wildMatch(c.pattern, c.text), c.expected) << c.pattern << " ~ " << c.text;
  }
  EXPECT_FALSE(selection::wildMatch(nullptr, "A"));
  EXPECT_FALSE(selection::wildMatch("A", nullptr));
}

// The name is cut to eight characters, and whatever follows a star within a part is dropped:
// AB*CD.C*X gives AB* and C*. A lone * leaves the extension empty, unlike *.*.
TEST(FilePattern, SplitsAtTheDotAndEndsAfterAStar) {
  struct Case {
    const char* line;
    const char* name;
    const char* ext;
  } cases[] = {
      {"*.*", "*", "*"},          {"*", "*", ""},
      {"READ.ME", "READ", "ME"},  {"ABCDEFGHIJ.TXT", "ABCDEFGH", "TXT"},
      {"AB*CD.C*X", "AB*", "C*"},
  };
  for (const Case& c : cases) {
    std::string name, ext;
    selection::splitFilePattern(c.line, name, ext);
    EXPECT_EQ(name, c.name) << c.line;
    EXPECT_EQ(ext, c.ext) << c.line;
  }
}

}  // namespace
