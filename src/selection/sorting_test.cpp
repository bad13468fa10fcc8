/*
 * Checks the sort dialogue, the sort behind it and the text and volume comparators on small
 * catalogues built in memory. The dialogue cases type a key list into the fixture's console and
 * compare the file order, screen text or return value with written-out ones. The SortFiles cases
 * fill p.sort directly and compare sortFiles with std::stable_sort over compareFiles, a second,
 * plain statement of the ordering rules kept here. A rule changed in the sort has to be changed in
 * compareFiles too, or the random catalogues can show the two apart.
 */
#include "selection/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <vector>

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
void buildCatalogue(program::Program& p) {
  // BETA is made before ALPHA and MID.TXT before MID.DOC, so the catalogue order is wrong for a
  // sort by disk name or by name and extension. The two MID files share name and date but differ
  // in extension, time, size, disk and category, which leaves later keys something to decide.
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

// The file order as the sort keys define it, compared text by text, for the
// sort to be checked against.
int sign(long v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Compares two texts of which either may be none (id 0). None counts as lowest before the
// direction is applied, so it comes first in increasing order and last in decreasing: with a none,
// b present and d = -1 the result is 1, and a goes after b. The direction is already in the
// result, so the caller must not apply it again.
int compareOptional(const catalogue::Catalogue& cat, catalogue::TextId a, catalogue::TextId b,
                    int d) {
  if (!a && !b) return 0;
  if (!a) return -d;
  if (!b) return d;
  return sign(selection::compareText(cat.c_str(a), cat.c_str(b))) * d;
}

// Takes the keys in turn and returns at the first that separates the files, negative when a goes
// first; 0 means that no key did. The disk, subdirectory and archive keys look at the holder,
// which for a member is its archive, so members sort along with it.
int compareFiles(const program::Program& p, uint16_t a, uint16_t b) {
  using enum program::SortKey;
  const catalogue::Catalogue& cat = p.cat;
  const program::SortKeys& sk = p.sort;
  const catalogue::FileEntry& fa = cat.file(a);
  const catalogue::FileEntry& fb = cat.file(b);
  const catalogue::FileEntry& ha = cat.holder(a);
  const catalogue::FileEntry& hb = cat.holder(b);
  // A keyCount beyond the size of the key array is cut down to it, so the loop never reads past
  // `keys`.
  const size_t keyCount = std::min<size_t>(sk.keyCount, sk.keys.size());
  // Number of archive keys that tied; an unequal one returns before it is counted.
  int counter = 0;
  for (size_t k = 0; k < keyCount; ++k) {
    int d = sk.directions[k];
    int r = 0;
    switch (sk.keys[k]) {
      case kFileName:
      case kExtension:
        // After two tied archive keys, the next name or extension key first puts an archive ahead
        // of its own members, whatever the direction. With keys 9,10,1 ZIP.ARC and AAA.C tie on
        // ZIP and ARC, so ZIP.ARC goes first although AAA is the lower name. Comparing addresses
        // tells the member's own archive from another of the same name, and setting 3 makes the
        // check run for one key only.
        if (counter == 2) {
          counter = 3;
          if (fb.isArcMember() && &hb == &fa) return -1;
          if (fa.isArcMember() && &ha == &fb) return 1;
        }
        r = sk.keys[k] == kFileName ? selection::compareText(fa.name, fb.name)
                                    : selection::compareText(fa.ext, fb.ext);
        if (r != 0) return sign(r) * d;
        break;
      case kDiskName:
        r = selection::compareText(catalogue::volumeNameOf(cat, ha),
                                   catalogue::volumeNameOf(cat, hb));
        if (r != 0) return sign(r) * d;
        break;
      case kSubdirectory:
        r = selection::compareText(catalogue::dirPathOf(cat, ha), catalogue::dirPathOf(cat, hb));
        if (r != 0) return sign(r) * d;
        break;
      case kSize:
        if (fa.size != fb.size) return (fa.size < fb.size ? -1 : 1) * d;
        break;
      // Date and time are one key: the time counts only on equal dates, and both turn with the
      // direction.
      case kDateTime:
        if (fa.date != fb.date) return (fa.date < fb.date ? -1 : 1) * d;
        if (fa.time != fb.time) return (fa.time < fb.time ? -1 : 1) * d;
        break;
      case kCategory:
        r = compareOptional(cat, fa.category, fb.category, d);
        if (r != 0) return r;
        break;
      case kComment:
        r = compareOptional(cat, fa.comment, fb.comment, d);
        if (r != 0) return r;
        break;
      case kArcName:
      case kArcExtension:
        r = sk.keys[k] == kArcName ? selection::compareText(ha.name, hb.name)
                                   : selection::compareText(ha.ext, hb.ext);
        if (r != 0) return sign(r) * d;
        ++counter;
        break;
      // Files on the backup disk go first, and the direction is not applied. Two files both on it
      // return 0 at once, so later keys do not order them; two files both elsewhere go on to the
      // next key.
      case kOnBackupDisk: {
        bool aThere = ha.volumeIndex() == sk.backupDisk;
        bool bThere = hb.volumeIndex() == sk.backupDisk;
        if (aThere) return bThere ? 0 : -1;
        if (bThere) return 1;
        break;
      }
      default:
        break;
    }
  }
  return 0;
}

std::string orderNames(const program::Program& p) {
  std::string out;
  for (uint16_t i = 0; i < p.cat.fileCount(); ++i) {
    const catalogue::FileEntry& f = p.cat.file(p.cat.order[i]);
    // Each file adds at least its dot, so `out` is empty only before the first one and a single
    // space parts the names.
    out += std::string(out.empty() ? "" : " ") + f.name + "." + f.ext;
  }
  return out;
}

// In "1,0,2" the 0 is passed over and does not end the list: MID.TXT and MID.DOC tie on the name
// and stand the other way round in the catalogue, so MID.DOC coming first shows that key 2 still
// took effect.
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
      {"4,1\r",
       "AAA.C BIG.EXE MID.DOC YYY.H ZIP.ARC MID.TXT"},  // members in their archive's directory
      {"9,10,1\r", "BIG.EXE MID.DOC MID.TXT ZIP.ARC AAA.C YYY.H"},
      {"9,10,-1\r",
       "BIG.EXE MID.DOC MID.TXT ZIP.ARC YYY.H AAA.C"},  // the archive still before its members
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

// Pins the dialogue's text to the byte, with the erase-line code ahead of the echoed answer and
// the sorting notice after it.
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

// A list that starts with 0 returns true without sorting, even when a key follows it, as in "0,1".
// An illegal number refuses the whole list, so the legal 1 in "1,-11" sorts nothing either. An
// empty answer and an abort return false.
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
    // Entries 0 and 5 are the ends of the six files' order; a dialogue that sorted by name or went
    // back to the catalogue order would undo the swap, and orderNames would show it.
    f.p->cat.order[0] = 5;  // some earlier order
    f.p->cat.order[5] = 0;
    std::string before = orderNames(*f.p);
    f.os.type(c.keys);
    EXPECT_EQ(selection::askSortOrder(*f.p), c.result) << c.keys;
    EXPECT_EQ(orderNames(*f.p), before) << c.keys;
    // Kept in a local because screen() gives only what was printed since its last call.
    std::string screen = f.screen();
    std::string tail = c.tail;
    // On a shorter screen the subtraction below would wrap round and substr would throw.
    ASSERT_GE(screen.size(), tail.size());
    EXPECT_EQ(screen.substr(screen.size() - tail.size()), tail) << c.keys;
  }
}

TEST(CompareText, BytesAreSignedAndTheTerminatorIsZero) {
  EXPECT_LT(selection::compareText("AB", "ABC"), 0);
  // The first unequal byte decides: here it is -128 against 0, and in the next line -126 against
  // 65. Compared as unsigned, both would turn round.
  EXPECT_LT(selection::compareText("AB\x80", "AB"), 0);  // 128..255 before the terminator
  EXPECT_LT(selection::compareText("\x82", "A"), 0);     // and before ASCII
  EXPECT_EQ(selection::compareText("SAME", "SAME"), 0);
}

TEST(CompareVolumes, ByNameOrByFreeSpace) {
  ProgramFixture f;
  CatalogueBuilder b(*f.p);
  // The volumes get the indexes 0, 1 and 2 in this order. A (500 free) goes before B (10 free)
  // under either order, while A and C tie on free space and the name does not break the tie.
  b.volume("B", 10);
  b.volume("A", 500);
  b.volume("C", 500);
  f.p->sort.volumeOrder = program::VolumeOrder::ByName;
  EXPECT_LT(selection::compareVolumes(*f.p, 1, 0), 0);
  EXPECT_GT(selection::compareVolumes(*f.p, 2, 0), 0);
  f.p->sort.volumeOrder = program::VolumeOrder::ByFreeSpace;
  EXPECT_LT(selection::compareVolumes(*f.p, 1, 0), 0);  // more free space first
  EXPECT_EQ(selection::compareVolumes(*f.p, 1, 2), 0);
}

// The sort gathers disk and path ranks once; whatever the keys, its order
// must be the one the file comparator itself gives, also with equal disk
// names and paths, bytes above 127, and two archives of the same name.
TEST(SortFiles, OrdersAsTheFileComparator) {
  ProgramFixture f;
  program::Program& p = *f.p;
  CatalogueBuilder b(p);
  // The fixed seed gives the same numbers in each run. The order in which a call's arguments are
  // evaluated is left to the compiler, so the catalogue can still differ between compilers; the
  // expected order is taken from the same catalogue and follows it.
  std::mt19937 engine(7);
  auto random = [&engine] { return static_cast<uint32_t>(engine()); };
  const char* diskNames[] = {"WORK", "\x82WORK", "WORK", "ARCHIVE", "W"};
  for (const char* name : diskNames) b.volume(name);
  // A file's disk and directory are drawn separately below, so equal paths turn up with unequal
  // disks and the other way round.
  std::vector<uint16_t> dirs{0};
  const char* paths[] = {"\\UTIL", "\\UTIL", "\\\x90X", "\\UTIL\\C", "\\A"};
  for (int d = 0; d < 5; ++d) dirs.push_back(b.subdir(static_cast<uint16_t>(d % 5), paths[d]));
  // The string is split after \x81 because the B that follows is a hex digit and would be read as
  // part of the escape.
  const char* names[] = {"A.C",
                         "A.ARC",
                         "\x81"
                         "B.TXT",
                         "A",
                         "BB.ARC",
                         "A.ARC"};
  std::vector<uint16_t> archives;
  for (int i = 0; i < 120; ++i) {
    const char* name = names[random() % 6];
    const std::string comment = random() % 3 ? "" : "note";
    // A member needs an archive made earlier, and the check for empty also keeps the modulo below
    // from dividing by zero. Members are not added to `archives`, even when named .ARC, so none of
    // them gets members of its own.
    if (!archives.empty() && random() % 4 == 0) {
      b.member(archives[random() % archives.size()], name, random() % 3, random() % 2, 0, comment);
      continue;
    }
    // Sizes 0 to 2 and dates 0 to 1 spread over 120 files leave many ties, so the later keys and
    // the stable order get their say.
    uint16_t file = b.file(static_cast<uint16_t>(random() % 5), dirs[random() % dirs.size()], name,
                           random() % 3, random() % 2, 0, comment, random() % 2 ? "" : "Cat");
    if (std::string(name).find(".ARC") != std::string::npos) archives.push_back(file);
  }
  const std::vector<std::vector<int>> keyLists = {
      {3, 1},
      {4, 2},
      {-3, 4, 9, 10, 1, 2},
      {9, 10, 1, 2},
      {3, 4, 9, 10, 1, 2, 6, 5, 7, 8},
      {-4, -3, 8, 1},
      {11, 3, 4},
      {9, -10, 2, 1},
  };
  for (const std::vector<int>& keys : keyLists) {
    // Setting the keys without the dialogue lets in key 11, a number the dialogue refuses. A list
    // must fit p.sort.keys, since its length is not checked here.
    p.sort.keyCount = static_cast<uint16_t>(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
      p.sort.keys[k] = static_cast<uint16_t>(std::abs(keys[k]));
      p.sort.directions[k] = static_cast<int16_t>(keys[k] < 0 ? -1 : 1);
    }
    p.sort.backupDisk = 2;
    // Starting from 0, 1, 2 and so on, the stable sort leaves full ties in catalogue order.
    // sortFiles has to do the same, because the two are compared entry by entry.
    std::vector<uint16_t> expected(p.cat.fileCount());
    std::iota(expected.begin(), expected.end(), uint16_t{0});
    std::stable_sort(expected.begin(), expected.end(),
                     [&p](uint16_t a, uint16_t x) { return compareFiles(p, a, x) < 0; });
    selection::sortFiles(p);
    EXPECT_EQ(std::vector<uint16_t>(p.cat.order.begin(), p.cat.order.begin() + p.cat.fileCount()),
              expected)
        << "keys starting " << keys[0];
  }
}

}  // namespace

namespace {

// The sort compares names, extensions, comments and categories as numbers
// and ranks worked out once; they must order as the texts themselves do:
// bytes above 127 before the terminator and before 7-bit ones, a text
// before its own continuations, names of the full eight characters, empty
// names and extensions, long texts that differ only at their ends.
// Each list of texts once with texts of every kind, once with texts that
// all begin alike, ending in the shared part, within the next eight bytes
// and after them.
class PreparedKeys : public ::testing::TestWithParam<int> {};

TEST_P(PreparedKeys, OrderAsTheTexts) {
  ProgramFixture f;
  program::Program& p = *f.p;
  CatalogueBuilder b(p);
  std::mt19937 engine(11);
  auto random = [&engine](uint32_t n) { return static_cast<uint32_t>(engine() % n); };
  const uint16_t disk = b.volume("DISK");
  // X.ARC and Y.ARC are the only names here that can take members. \xFF stands apart from the A
  // after it, which is a hex digit.
  const char* names[] = {"A",
                         "AB",
                         "A\xE1",
                         "ABCDEFGH",
                         "ABCDEFGG",
                         "\x80",
                         "\xFF"
                         "A",
                         "Z",
                         "",
                         "A.B",
                         "A.",
                         ".C",
                         "AB.\x81",
                         "ABCDEFGH.XYZ",
                         "ABCDEFGH.XY",
                         "X.ARC",
                         "Y.ARC"};
  // Texts on this stem differ only from byte 251 on. They sort as the one ending in \xC1 (-63),
  // the bare stem (0), then "1", "10" and "2".
  const std::string longStem(250, 'w');
  const std::string stem = "Shared words ";
  // The stem is 13 bytes long, and the digits vary the eight bytes after it. At the last of those,
  // "1234567\xE0" has -32, "1234567" its terminator 0, "12345670" 48 and "12345678" 56, and they
  // sort in that order.
  const std::vector<std::string> texts =
      GetParam() == 0 ? std::vector<std::string>{"",
                                                 "a",
                                                 "ab",
                                                 "a\xE1",
                                                 "\x80",
                                                 "A",
                                                 "a b",
                                                 longStem + "1",
                                                 longStem + "2",
                                                 longStem + "\xC1",
                                                 longStem,
                                                 longStem + "10"}
                      : std::vector<std::string>{stem,
                                                 stem + "a",
                                                 stem + "\x81",
                                                 stem + "1234567",
                                                 stem + "12345678",
                                                 stem + "123456789",
                                                 stem + "12345670",
                                                 stem + "1234567\xE0",
                                                 stem + "12345678" + longStem,
                                                 stem + "12345678" + longStem + "\x90",
                                                 stem + "12345678" + longStem + "a"};
  std::vector<uint16_t> archives;
  for (int i = 0; i < 300; ++i) {
    const char* name = names[random(static_cast<uint32_t>(std::size(names)))];
    const std::string& comment = texts[random(static_cast<uint32_t>(std::size(texts)))];
    const std::string& category = texts[random(static_cast<uint32_t>(std::size(texts)))];
    // While there is no archive, random(5) is not drawn, and random() is never called with 0,
    // which would divide by zero.
    if (!archives.empty() && random(5) == 0) {
      b.member(archives[random(static_cast<uint32_t>(archives.size()))], name, random(4), 0, 0,
               comment, category);
      continue;
    }
    // All files stand on one disk in directory 0, so keys 3 and 4 tie throughout and a list that
    // has them must fall through to the keys behind.
    const uint16_t file = b.file(disk, 0, name, random(4), static_cast<uint16_t>(random(3)),
                                 static_cast<uint16_t>(random(3)), comment, category);
    if (std::string(name).find(".ARC") != std::string::npos) archives.push_back(file);
  }
  const std::vector<std::vector<int>> keyLists = {
      {1},
      {-1, 2},
      {2, 1},
      {7},
      {-8},
      {8, 7, 1, 2},
      {7, -8, 6, 5},
      {9, 10, 1},
      {-10, 9, 2, 1},
      {8, 7, 3, 4, 9, 10, 1, 2, -6, 5},
  };
  for (const std::vector<int>& keys : keyLists) {
    p.sort.keyCount = static_cast<uint16_t>(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
      p.sort.keys[k] = static_cast<uint16_t>(std::abs(keys[k]));
      p.sort.directions[k] = static_cast<int16_t>(keys[k] < 0 ? -1 : 1);
    }
    std::vector<uint16_t> expected(p.cat.fileCount());
    std::iota(expected.begin(), expected.end(), uint16_t{0});
    std::stable_sort(expected.begin(), expected.end(),
                     [&p](uint16_t a, uint16_t x) { return compareFiles(p, a, x) < 0; });
    // `order` still holds the result of the previous list here; sortFiles has to start again from
    // the catalogue order, or ties would follow the earlier keys.
    selection::sortFiles(p);
    EXPECT_EQ(std::vector<uint16_t>(p.cat.order.begin(), p.cat.order.begin() + p.cat.fileCount()),
              expected)
        << "keys starting " << keys[0] << ", " << keys.size() << " keys";
  }
}

// 0 picks the mixed texts and 1 those with the shared beginning; GetParam() is only tested against
// 0, so a further value would repeat the second list.
INSTANTIATE_TEST_SUITE_P(SortFiles, PreparedKeys, ::testing::Values(0, 1));

}  // namespace
