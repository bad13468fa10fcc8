#include "selection/sorting.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/packed_date.h"
#include "selection/sort_dialogue.h"
#include "support/catalogue_builder.h"
#include "support/program_fixture.h"

namespace {

using catalogue::packDate;
using catalogue::packTime;
using testing_support::CatalogueBuilder;
using testing_support::ProgramFixture;

// Files chosen so that each key orders them differently.
void buildCatalogue(config::Program& p) {
  CatalogueBuilder b(p);
  uint16_t beta = b.volume("BETA");
  uint16_t alpha = b.volume("ALPHA");
  uint16_t util = b.subdir(beta, "\\UTIL");
  b.file(beta, util, "MID.TXT", 300, packDate(1987, 5, 1), packTime(10, 0, 0), "", "Work");
  uint16_t arc = b.file(beta, 0, "ZIP.ARC", 900, packDate(1986, 1, 1));
  b.member(arc, "AAA.C", 50, packDate(1985, 1, 1), 0, "note");
  b.member(arc, "YYY.H", 60, packDate(1985, 2, 1));
  b.file(alpha, 0, "MID.DOC", 100, packDate(1987, 5, 1), packTime(9, 0, 0), "", "Games");
  b.file(alpha, 0, "BIG.EXE", 5000, packDate(1988, 1, 1), 0, "a comment");
}

std::string orderNames(const config::Program& p) {
  std::string out;
  for (uint16_t i = 0; i < p.cat.fileCount; ++i) {
    const catalogue::FileEntry& f = p.cat.file(p.cat.order[i]);
    out += std::string(out.empty() ? "" : " ") + f.name + "." + f.ext;
  }
  return out;
}

TEST(SortDialogue, KeyListsOrderTheFiles) {
  struct Case {
    const char* keys;
    const char* order;
  } cases[] = {
      {"1,2\r", "AAA.C BIG.EXE MID.DOC MID.TXT YYY.H ZIP.ARC"},
      {"1,0,2\r", "AAA.C BIG.EXE MID.DOC MID.TXT YYY.H ZIP.ARC"},
      {"-5\r", "BIG.EXE ZIP.ARC MID.TXT MID.DOC YYY.H AAA.C"},
      {"6\r", "AAA.C YYY.H ZIP.ARC MID.DOC MID.TXT BIG.EXE"},  // same day: the time decides
      {"-6\r", "BIG.EXE MID.TXT MID.DOC ZIP.ARC YYY.H AAA.C"},
      {"7,1\r", "AAA.C BIG.EXE YYY.H ZIP.ARC MID.DOC MID.TXT"},  // no category first
      {"-7,1\r", "MID.TXT MID.DOC AAA.C BIG.EXE YYY.H ZIP.ARC"},
      {"8,1,2\r", "MID.DOC MID.TXT YYY.H ZIP.ARC BIG.EXE AAA.C"},
      {"3,1\r", "BIG.EXE MID.DOC AAA.C MID.TXT YYY.H ZIP.ARC"},  // members on their archive's disk
      {"4,1\r", "AAA.C BIG.EXE MID.DOC YYY.H ZIP.ARC MID.TXT"},  // members in their archive's directory
      {"9,10,1\r", "BIG.EXE MID.DOC MID.TXT ZIP.ARC AAA.C YYY.H"},
      {"9,10,-1\r", "BIG.EXE MID.DOC MID.TXT ZIP.ARC YYY.H AAA.C"},  // the archive still before its members
      {"-9,10,1\r", "ZIP.ARC AAA.C YYY.H MID.DOC MID.TXT BIG.EXE"},
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    buildCatalogue(*f.p);
    f.os.type(c.keys);
    EXPECT_TRUE(selection::askSortOrder(*f.p)) << c.keys;
    EXPECT_EQ(orderNames(*f.p), c.order) << c.keys;
  }
}

TEST(SortDialogue, PrintsTheMenuAndSorting) {
  ProgramFixture f;
  buildCatalogue(*f.p);
  f.os.type("1\r");
  ASSERT_TRUE(selection::askSortOrder(*f.p));
  EXPECT_EQ(f.screen(),
            "\nAvailable sorting options (change sign for decreasing order):\n"
            "   1 - filename        6 - date and time\n"
            "   2 - extension       7 - category\n"
            "   3 - disk name       8 - comment\n"
            "   4 - subdirectory    9 - .ARC file name\n"
            "   5 - size           10 - .ARC file extension\n"
            "Enter list of desired options separated by commas, 0 for unsorted:\n"
            "\x1b[K1\nSorting...\n");
}

TEST(SortDialogue, RefusedListsLeaveTheOrder) {
  struct Case {
    const char* keys;
    bool result;
    const char* tail;
  } cases[] = {
      {"0\r", true, "\x1b[K0\n"},
      {"0,1\r", true, "\x1b[K0,1\n"},
      {"11\r", false, "\x1b[K11\n\aIllegal sort option 11\n"},
      {"1,-11\r", false, "\x1b[K1,-11\n\aIllegal sort option -11\n"},
      {"A\r", false, "\x1b[KA\n\n\aWhat?\n"},
      {"\r", false, "0 for unsorted:\n\n"},
      {"\x1b", false, "\n*** Command aborted ***\n"},
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    buildCatalogue(*f.p);
    f.p->cat.order[0] = 5;  // some earlier order
    f.p->cat.order[5] = 0;
    std::string before = orderNames(*f.p);
    f.os.type(c.keys);
    EXPECT_EQ(selection::askSortOrder(*f.p), c.result) << c.keys;
    EXPECT_EQ(orderNames(*f.p), before) << c.keys;
    std::string screen = f.screen();
    std::string tail = c.tail;
    ASSERT_GE(screen.size(), tail.size());
    EXPECT_EQ(screen.substr(screen.size() - tail.size()), tail) << c.keys;
  }
}

TEST(CompareText, BytesAreSignedAndTheTerminatorIsZero) {
  EXPECT_LT(selection::compareText("AB", "ABC"), 0);
  EXPECT_LT(selection::compareText("AB\x80", "AB"), 0);     // 128..255 before the terminator
  EXPECT_LT(selection::compareText("\x82", "A"), 0);         // and before ASCII
  EXPECT_EQ(selection::compareText("SAME", "SAME"), 0);
}

TEST(CompareVolumes, ByNameOrByFreeSpace) {
  ProgramFixture f;
  CatalogueBuilder b(*f.p);
  b.volume("B", 10);
  b.volume("A", 500);
  b.volume("C", 500);
  f.p->sort.volumeSortMode = 0;
  EXPECT_LT(selection::compareVolumes(*f.p, 1, 0), 0);
  EXPECT_GT(selection::compareVolumes(*f.p, 2, 0), 0);
  f.p->sort.volumeSortMode = 1;
  EXPECT_LT(selection::compareVolumes(*f.p, 1, 0), 0);  // more free space first
  EXPECT_EQ(selection::compareVolumes(*f.p, 1, 2), 0);
}

}  // namespace
