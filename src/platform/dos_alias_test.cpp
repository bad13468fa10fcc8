/*
 * Checks assignDosNames against a plain reference that tries each number in turn, over chosen
 * directories and random ones. Both must agree name for name, so a shortcut that skips a free
 * number or reorders names shows up. A last test with 60000 names checks known results instead,
 * since the reference would need about 1.8 billion tries there.
 */
#include "platform/dos_alias.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/dos_names.h"

namespace platform {
namespace {

/// Numbers tried one by one from ~1 for each name: the slow way, whose
/// answers the one-pass assignment must give too. ASCII names only.
std::vector<std::string> aliasesOneByOne(const std::vector<std::string>& hostNames) {
  std::vector<std::string> names(hostNames.size());
  std::set<std::string> taken;
  // Plain names claim their places before any alias is made, so an alias can't take a name that a
  // later entry already bears.
  for (size_t i = 0; i < hostNames.size(); ++i) {
    std::string plain = dosUpper(hostNames[i]);
    if (isValid83(hostNames[i]) && taken.insert(plain).second) names[i] = plain;
  }
  for (size_t i = 0; i < hostNames.size(); ++i) {
    if (!names[i].empty()) continue;
    std::string text = dosUpper(hostNames[i]);
    // Leading dots go first, so ".profile" yields a base and no extension. For a name of only dots
    // and blanks the search gives npos, min() turns that into the size, and the empty base becomes
    // "_".
    text = text.substr(std::min(text.size(), text.find_first_not_of(". ")));
    size_t dot = text.rfind('.');
    std::string base, ext;
    for (char c : text.substr(0, dot)) {
      if (c != ' ' && c != '.') base += c;
    }
    if (dot != std::string::npos) {
      for (char c : text.substr(dot + 1)) {
        if (c != ' ' && ext.size() < 3) ext += c;
      }
    }
    if (base.empty()) base = "_";
    for (unsigned n = 1;; ++n) {
      std::string tail = "~" + std::to_string(n);
      // The stem gives way to the number: "~9" leaves six characters, "~10" five.
      std::string candidate = base.substr(0, 8 - tail.size()) + tail;
      if (!ext.empty()) candidate += "." + ext;
      if (taken.insert(candidate).second) {
        names[i] = candidate;
        break;
      }
    }
  }
  return names;
}

void expectUniqueAndLowest(const std::vector<std::string>& hostNames) {
  std::vector<std::string> got = assignDosNames(hostNames);
  ASSERT_EQ(got.size(), hostNames.size());
  std::set<std::string> unique(got.begin(), got.end());
  EXPECT_EQ(unique.size(), got.size());
  for (const std::string& name : got) {
    size_t dot = name.find('.');
    EXPECT_LE(dot == std::string::npos ? name.size() : dot, 8u) << name;
  }
  EXPECT_EQ(got, aliasesOneByOne(hostNames));
}

TEST(DosAliasAssignment, GivesEachNameTheLowestFreeNumber) {
  struct Case {
    const char* what;
    std::vector<std::string> hostNames;
  };
  std::vector<Case> cases = {
      {"plain names that look like aliases",
       {"LONGFI~1.TXT", "LONGFI~3.TXT", "longfilename1.txt", "longfilename2.txt",
        "longfilename3.txt"}},
      {"a plain name in the two-digit range", {"LONGF~11.TXT", "longfilename01.txt"}},
      {"two stems that share five characters", {}},
      {"short bases never shorten", {}},
      {"same stem, other extensions", {}},
  };
  // In the first case the plain names hold ~1 and ~3, so the long names get ~2, then ~4 onwards.
  // In the third, LONGFA and LONGFB count apart up to ~9 but both shrink to LONGF at ~10: the
  // first stem takes ~10 to ~30, the second goes on from ~31.
  for (int i = 0; i < 30; ++i) {
    cases[0].hostNames.push_back("longfilename" + std::to_string(100 + i) + ".txt");
    cases[1].hostNames.push_back("longfilename" + std::to_string(200 + i) + ".txt");
    cases[2].hostNames.push_back("longfa" + std::to_string(1000 + i) + ".txt");
    cases[2].hostNames.push_back("longfb" + std::to_string(1000 + i) + ".txt");
    cases[3].hostNames.push_back("ab c" + std::to_string(i) + ".txt");
    cases[4].hostNames.push_back("longfilename" + std::to_string(i) + (i % 2 ? ".txt" : ".dat"));
  }
  // These fill LONGF~10 to LONGF~99, so a long name that finds ~1 to ~9 gone must move on to a
  // three-digit number and the stem LONG.
  for (int i = 0; i < 120; ++i) cases[1].hostNames.push_back("LONGF~" + std::to_string(i) + ".TXT");
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::sort(c.hostNames.begin(), c.hostNames.end());
    expectUniqueAndLowest(c.hostNames);
  }
}

TEST(DosAliasAssignment, RandomDirectoriesAgreeWithTryingEachNumber) {
  // The fixed seed lets a failing round be run again.
  std::mt19937 random(1987);
  const char* stems[] = {"longfilename", "longfi", "longf", "LONGFI~", "ab", "a b", "long"};
  for (int round = 0; round < 40; ++round) {
    std::set<std::string> names;
    int count = 1 + static_cast<int>(random() % 400);
    for (int i = 0; i < count; ++i) {
      std::string name = stems[random() % 7] + std::to_string(random() % 1500);
      // ".jpeg" has to be cut to three letters, and the empty choice tries aliases without a dot.
      name += random() % 3 ? ".txt" : random() % 2 ? ".jpeg" : "";
      names.insert(name);
    }
    SCOPED_TRACE(round);
    expectUniqueAndLowest(std::vector<std::string>(names.begin(), names.end()));
  }
}

// Entry i gets number i + 1, so the indexes checked are those where the number grows a digit and
// the stem loses a character, plus the last.
TEST(DosAliasAssignment, ManyNamesOfOneStemGetEveryNumberOnce) {
  std::vector<std::string> names;
  for (int i = 0; i < 60000; ++i)
    names.push_back("longfilename" + std::to_string(100000 + i) + ".txt");
  std::vector<std::string> got = assignDosNames(names);
  EXPECT_EQ(got[0], "LONGFI~1.TXT");
  EXPECT_EQ(got[9], "LONGF~10.TXT");
  EXPECT_EQ(got[99], "LONG~100.TXT");
  EXPECT_EQ(got[999], "LON~1000.TXT");
  EXPECT_EQ(got[9999], "LO~10000.TXT");
  EXPECT_EQ(got[59999], "LO~60000.TXT");
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()).size(), got.size());
}

}  // namespace
}  // namespace platform
