/*
 * Types keys into the selection dialogue and checks its result, the screen it leaves and the files
 * that isSelected then accepts. Each table row gets a fresh ProgramFixture, so no criteria carry
 * over from one row to the next. Tests that look at files fill the catalogue first, run the
 * dialogue, and only then collect the accepted names into one string to compare.
 */
#include "selection/file_selection.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/packed_date.h"
#include "support/catalogue_builder.h"
#include "support/program_fixture.h"

namespace {

using catalogue::packDate;
using testing_support::CatalogueBuilder;
using testing_support::ProgramFixture;

// Has to equal the menu of askSelection character for character, because PromptsInTheOrderTyped
// compares the whole screen.
const char* kMenu =
    "\nAvailable selection options (* and ? wildcards allowed in names):\n"
    "   1 - file name and extension   5 - date range\n"
    "   2 - subdirectory name         6 - size range\n"
    "   3 - disk name                 7 - comment\n"
    "   4 - category                  8 - exclude configured exceptions\n"
    "Enter list of desired options, 0 for all files, ENTER to abort:\n";

// Three disks with files that each criterion tells apart.
void buildCatalogue(program::Program& p) {
  CatalogueBuilder b(p);
  uint16_t disk1 = b.volume("DISK1");
  uint16_t disk2 = b.volume("DISK2");
  uint16_t other = b.volume("OTHER");
  uint16_t util = b.subdir(disk1, "\\UTIL");
  b.file(disk1, 0, "COMMAND.COM", 25000, packDate(1987, 1, 6));
  // The only file with a comment, and one of two with a category, so that patterns and empty
  // answers for criteria 4 and 7 give different lists.
  b.file(disk1, util, "README.DOC", 1200, packDate(1987, 12, 31), 0, "Read me first", "Docs");
  uint16_t arc = b.file(disk1, util, "PKARC.ARC", 30000, packDate(1988, 3, 1));
  // The member is dated 1986 and its archive 1988, which shows that date ranges go by the member's
  // own date.
  b.member(arc, "INSIDE.TXT", 100, packDate(1986, 12, 31));
  // No extension, so it is the one file that an empty extension pattern finds. Its size of 2000
  // lies exactly on the upper end of the size case.
  b.file(disk2, 0, "README", 2000, packDate(2000, 1, 1));
  // The empty comment counts as none: this file is expected when criterion 7 is answered with
  // ENTER. At 999 bytes it falls just short of the minimum of 1000.
  b.file(other, 0, "X.COM", 999, packDate(1987, 6, 1), 0, "", "Games");
}

// The names of the files testFile accepts, in catalogue order.
std::string selected(program::Program& p) {
  std::string out;
  for (uint16_t i = 0; i < p.cat.fileCount(); ++i) {
    if (selection::isSelected(p, i)) {
      const catalogue::FileEntry& f = p.cat.file(i);
      // The dot is added only before an extension, so README appears without one.
      out += std::string(out.empty() ? "" : " ") + f.name + (f.ext[0] ? "." : "") + f.ext;
    }
  }
  return out;
}

// In the row "4,1" the category is asked before the file spec, and both must hold: README.DOC has
// a category but is no .COM file, which leaves X.COM.
TEST(FileSelection, EachCriterionSelectsItsFiles) {
  struct Case {
    const char* keys;
    const char* files;
  } cases[] = {
      {"0\r", "COMMAND.COM README.DOC PKARC.ARC INSIDE.TXT README X.COM"},
      {"1\r*.COM\r", "COMMAND.COM X.COM"},
      {"1\r*\r", "README"},  // a star alone leaves an empty extension pattern
      {"1\rreadme.doc\r", "README.DOC"},
      {"2\r\\UTIL\r", "README.DOC PKARC.ARC INSIDE.TXT"},  // the member through its archive
      {"2\rroot\r", "COMMAND.COM README X.COM"},
      {"3\rdisk1\r", "COMMAND.COM README.DOC PKARC.ARC INSIDE.TXT"},
      {"3\rDISK*\r", "COMMAND.COM README.DOC PKARC.ARC INSIDE.TXT README"},
      {"4\r\r", "COMMAND.COM PKARC.ARC INSIDE.TXT README"},
      {"4\r*\r", "README.DOC X.COM"},
      {"4\rgam*\r", "X.COM"},
      {"5\r1/1/87\r12/31/87\r", "COMMAND.COM README.DOC X.COM"},
      {"5\r1/1/00\r1/1/00\r", "README"},
      {"6\r1000\r2000\r", "README.DOC README"},
      {"6\r\r\r", "COMMAND.COM README.DOC PKARC.ARC INSIDE.TXT README X.COM"},
      {"7\r\r", "COMMAND.COM PKARC.ARC INSIDE.TXT README X.COM"},
      {"7\rREAD*\r", "README.DOC"},
      {"8\r",
       "README.DOC PKARC.ARC INSIDE.TXT README X.COM"},  // COMMAND.COM is the default exception
      {"4,1\r*\r*.COM\r", "X.COM"},
      {"1,1\r*.COM\r*.DOC\r", "README.DOC"},  // asked twice, the later answer counts
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    buildCatalogue(*f.p);
    f.os.type(c.keys);
    EXPECT_TRUE(selection::askSelection(*f.p, false)) << c.keys;
    // No key may be left over; otherwise the dialogue asked fewer questions than the row answers.
    EXPECT_EQ(f.os.keysLeft(), 0u) << c.keys;
    EXPECT_EQ(selected(*f.p), c.files) << c.keys;
  }
}

// Years out of range pack to the extremes: 1/1/1900 and 12/31/1979 both give 0, and 1/1/2108 and
// 12/31/9999 both give 0xFFFF, so those two ranges hold no file. PKARC.ARC, dated 3/1/1988, lies
// on the first day of its range and is still selected.
TEST(FileSelection, DateRangesTakeTwoAndFourDigitYears) {
  struct Case {
    const char* earliest;
    const char* latest;
    const char* files;
  } cases[] = {
      {"1/1/1987", "12/31/1987", "COMMAND.COM README.DOC X.COM"},
      {"1/1/87", "12/31/1987", "COMMAND.COM README.DOC X.COM"},
      {"1/1/2000", "1/1/2000", "README"},
      {"1/1/00", "12/31/79", "README"},  // two digits below 80 mean 20xx
      {"1/1/80", "12/31/99", "COMMAND.COM README.DOC PKARC.ARC INSIDE.TXT X.COM"},
      // Years a packed date cannot hold lie before or after every date.
      {"1/1/1900", "1/1/1987", "INSIDE.TXT"},
      {"3/1/1988", "12/31/2200", "PKARC.ARC README"},
      {"1/1/2108", "12/31/9999", ""},
      {"1/1/1900", "12/31/1979", ""},
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    buildCatalogue(*f.p);
    f.os.type(std::string("5\r") + c.earliest + "\r" + c.latest + "\r");
    EXPECT_TRUE(selection::askSelection(*f.p, false)) << c.earliest;
    EXPECT_EQ(f.os.keysLeft(), 0u) << c.earliest;
    EXPECT_EQ(selected(*f.p), c.files) << c.earliest << " to " << c.latest;
    std::string screen = f.screen();
    std::string answers = std::string("Enter earliest date (MM/DD/YY): \x1b[K") + c.earliest +
                          "\nEnter latest date (MM/DD/YY): \x1b[K" + c.latest + "\n";
    // Only the end of the screen is compared, since the menu comes before it. The echo shows that
    // a ten-character answer such as 12/31/1987 was taken whole. The min keeps the start position
    // from wrapping when the screen is shorter than expected.
    EXPECT_EQ(screen.substr(screen.size() - std::min(screen.size(), answers.size())), answers);
  }
}

TEST(FileSelection, PromptsInTheOrderTyped) {
  ProgramFixture f;
  // The empty line between the two answers accepts the offered minimum of 0.
  f.os.type("1,6\r*.COM\r\r5000\r");
  ASSERT_TRUE(selection::askSelection(*f.p, false));
  EXPECT_EQ(f.screen(), std::string(kMenu) + "\x1b[K1,6\n" +
                            "Enter file selection spec: \x1b[K*.COM\n" +
                            "Enter minimum size: : 0       \x1b[8D\n" +
                            "Enter maximum file size: : 1000000 \x1b[8D\x1b[K5000\n");
  EXPECT_EQ(f.p->sel.minSize, 0u);
  EXPECT_EQ(f.p->sel.maxSize, 5000u);
}

// No catalogue is built, as each dialogue ends before any file would be tested. The row "1,9" pins
// that the file spec is still asked before the 9 is refused, and "5" that an empty second date
// abandons the command.
TEST(FileSelection, AbandonedDialogues) {
  struct Case {
    const char* keys;
    const char* tail;  // what the screen ends with
  } cases[] = {
      {"\r", "ENTER to abort:\n\n"},
      {"X\r", "\x1b[KX\n\n\aWhat?\n"},
      {",1\r", "\x1b[K,1\n\n\aWhat?\n"},
      {"1,9\r*.*\r", "Enter file selection spec: \x1b[K*.*\n\aIllegal selection option 9\n"},
      {"-2\r", "\x1b[K-2\n\aIllegal selection option -2\n"},
      {"1\r\r", "Enter file selection spec: \n"},
      {"2\r\x1b", "Enter subdirectory name (with leading \\): \n*** Command aborted ***\n"},
      {"3\r\r", "Enter disk name: \n"},
      {"4\r\x1b",
       "Enter category (* matches any, return matches none): \n*** Command aborted ***\n"},
      {"5\r1/1/87\r\r", "Enter latest date (MM/DD/YY): \n"},
      {"7\r\x1b",
       "Enter comment (* matches any, return matches none): \n*** Command aborted ***\n"},
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    f.os.type(c.keys);
    EXPECT_FALSE(selection::askSelection(*f.p, false)) << c.keys;
    std::string screen = f.screen();
    std::string tail = c.tail;
    // Has to stop the test here: with a shorter screen the subtraction in the next check would
    // wrap.
    ASSERT_GE(screen.size(), tail.size()) << c.keys;
    EXPECT_EQ(screen.substr(screen.size() - tail.size()), tail) << c.keys;
  }
}

TEST(FileSelection, QuickModeAsksOnlyTheFileSpec) {
  ProgramFixture f;
  buildCatalogue(*f.p);
  // Quick mode reads no list, so the test stores one itself: a single entry, criterion 1. The
  // missing menu in the expected screen shows that the list was not asked for.
  f.p->sel.optionCount = 1;
  f.p->sel.options[0] = 1;
  f.os.type("*.com\r");
  ASSERT_TRUE(selection::askSelection(*f.p, true));
  EXPECT_EQ(f.screen(), "Enter file selection spec: \x1b[K*.COM\n");
  EXPECT_EQ(selected(*f.p), "COMMAND.COM X.COM");
}

}  // namespace
