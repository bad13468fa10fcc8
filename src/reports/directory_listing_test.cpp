/*
 * Runs whole listing commands from scripted keys and compares the exact text that reaches the
 * file, the printer or the screen. Most tests build the same small catalogue, change a few
 * settings and then print to OUT.LST. The keys must stand in the order of the questions: sort
 * order, destination letter, file name, any overwrite answer, then the selection. Expected pages
 * are put together from shared line constants, so a change of the default layout shows up in many
 * tests at once.
 */
#include "reports/directory_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "catalogue/packed_date.h"
#include "host/host_directory_drive.h"
#include "support/catalogue_builder.h"
#include "support/fat_test_tools.h"
#include "support/program_fixture.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace {

using catalogue::packDate;
using catalogue::packTime;
using reports::ListMode;
using testing_support::CatalogueBuilder;
using testing_support::onScreen;

// The headings with all columns on. Tests that switch columns off spell out their own, because the
// heading line follows the settings.
const char* kHeadings = "  File name     Size     Last updated     Disk volume Subdirectory\r\n";

// The title line of page `page` with an 80-column printer.
std::string title(int page, bool formFeed = false) {
  // The form feed takes the place of the first of the eight blanks. The minute is padded with a
  // blank, not a zero, so 9:05 reads " 9: 5".
  return std::string(formFeed ? "\f       " : "        ") +
         "DRAVENTO Directory Listing  9: 5  January 6, 1987" + "        page " +
         std::to_string(page) + "\r\n";
}

const char* kCommand1 = "COMMAND  COM   25000   1/ 6/87  12:00:00  DISK1       Root\r\n";
// The category stands on a second line because the first has no room: the text up to \UTIL takes
// 59 columns, the comment with its two blanks makes 74, and "  (DOCS)" would make 82 on an
// 80-column printer. This entry therefore counts as two lines in the paging tests.
const char* kReadme =
    "README   DOC    1200  12/31/87   8:05:06  DISK1       \\UTIL  Read me first\r\n     "
    "(DOCS)\r\n";
const char* kPkarc = "PKARC    ARC   30000   3/ 1/88   0:00:00  DISK1       \\UTIL\r\n";
// A member of an archive shows the archive's name in brackets right behind the subdirectory.
const char* kInside =
    "INSIDE   TXT     100  12/31/86  10:30:02  DISK1       \\UTIL[PKARC.ARC]  x\r\n";
// The same name, size and date as on DISK1, which gives the duplicate tests their second copy.
const char* kCommand2 = "COMMAND  COM   25000   1/ 6/87  12:00:00  DISK2       Root\r\n";

/// A program with the start clock at 9:05 on 6 January 1987 and a small
/// catalogue: two disks, a subdirectory, an archive with a member.
struct Listing {
  testing_support::ProgramFixture f;
  program::Program& p = *f.p;
  Listing() {
    // The day comes before the month here: 6, 1 is January 6.
    p.start = program::StartClock{9, 5, 0, 6, 1, 1987};
    f.os.installBreakHandler(&p.breakFlag);
    // An unsorted listing shows the entries in the order they are added here, and the expected
    // texts rely on that.
    CatalogueBuilder b(p);
    uint16_t disk1 = b.volume("DISK1");
    uint16_t disk2 = b.volume("DISK2");
    uint16_t util = b.subdir(disk1, "\\UTIL");
    b.file(disk1, 0, "COMMAND.COM", 25000, packDate(1987, 1, 6), packTime(12, 0, 0));
    b.file(disk1, util, "README.DOC", 1200, packDate(1987, 12, 31), packTime(8, 5, 6),
           "Read me first", "DOCS");
    // The returned index ties the member below to this archive.
    uint16_t arc = b.file(disk1, util, "PKARC.ARC", 30000, packDate(1988, 3, 1), 0);
    b.member(arc, "INSIDE.TXT", 100, packDate(1986, 12, 31), packTime(10, 30, 2), "x");
    b.file(disk2, 0, "COMMAND.COM", 25000, packDate(1987, 1, 6), packTime(12, 0, 0));
  }
  /// P, unsorted, to OUT.LST, with the selection answers `selection`.
  std::string printToFile(const std::string& selection = "0\r") {
    // The destination letter is a single key without Enter, while the sort order, the file name
    // and the selection answers each end with one. "0" means unsorted at the first question and no
    // criteria at the last.
    f.os.type("0\rDOUT.LST\r" + selection);
    reports::listDirectory(p, ListMode::Print);
    return f.os.host().contents("OUT.LST").value_or("<no file>");
  }
};

TEST(DirectoryListing, DefaultLayout) {
  Listing l;
  EXPECT_EQ(l.printToFile(),
            title(1) + kHeadings + kCommand1 + kReadme + kPkarc + kInside + kCommand2);
}

TEST(DirectoryListing, SettingsThatChangeTheLayout) {
  struct Case {
    const char* what;
    void (*set)(config::ConfigRecord&);
    std::string expected;
  } cases[] = {
      {"no size, no date (time alone prints nothing)",
       [](config::ConfigRecord& c) {
         // The time setting stays on here, yet no time is printed, since it depends on the date
         // column.
         c.printSize = 0;
         c.printDate = 0;
       },
       "  File name   Disk volume Subdirectory\r\n"
       "COMMAND  COM  DISK1       Root\r\n"
       "README   DOC  DISK1       \\UTIL  Read me first  (DOCS)\r\n"
       "PKARC    ARC  DISK1       \\UTIL\r\n"
       "INSIDE   TXT  DISK1       \\UTIL[PKARC.ARC]  x\r\n"
       "COMMAND  COM  DISK2       Root\r\n"},
      {"date without time",
       [](config::ConfigRecord& c) {
         // Without the time the heading shrinks to "Updated". The shorter line also leaves room
         // for README's category, which the default layout moves to a second line.
         c.printTime = 0;
         c.printVolume = 0;
       },
       "  File name     Size   Updated Subdirectory\r\n"
       "COMMAND  COM   25000   1/ 6/87 Root\r\n"
       "README   DOC    1200  12/31/87 \\UTIL  Read me first  (DOCS)\r\n"
       "PKARC    ARC   30000   3/ 1/88 \\UTIL\r\n"
       "INSIDE   TXT     100  12/31/86 \\UTIL[PKARC.ARC]  x\r\n"
       "COMMAND  COM   25000   1/ 6/87 Root\r\n"},
      {"time without seconds, day/month/year",
       [](config::ConfigRecord& c) {
         c.printSeconds = 0;
         c.printVolume = 0;
         // The "Subdirectory" heading goes only when the archive name is switched off as well;
         // with either of the two on it stays, as the archive member case below shows.
         c.printSubdir = 0;
         c.printArcName = 0;
         c.dateOrder = {config::DatePart::Day, config::DatePart::Month, config::DatePart::Year};
       },
       "  File name     Size    Last updated \r\n"
       "COMMAND  COM   25000   6/ 1/87  12:00\r\n"
       "README   DOC    1200  31/12/87   8:05  Read me first  (DOCS)\r\n"
       "PKARC    ARC   30000   1/ 3/88   0:00\r\n"
       "INSIDE   TXT     100  31/12/86  10:30  x\r\n"
       "COMMAND  COM   25000   6/ 1/87  12:00\r\n"},
      {"oneLine off: comments and categories on lines of their own",
       [](config::ConfigRecord& c) { c.oneLine = 0; },
       std::string(kHeadings) + kCommand1 +
           "README   DOC    1200  12/31/87   8:05:06  DISK1       \\UTIL\r\n     Read me first\r\n "
           "    (DOCS)\r\n" +
           kPkarc +
           "INSIDE   TXT     100  12/31/86  10:30:02  DISK1       \\UTIL[PKARC.ARC]\r\n     x\r\n" +
           kCommand2},
      {"ARC member without the subdirectory column",
       [](config::ConfigRecord& c) {
         // The archive name has a setting of its own and still prints for INSIDE. The other lines
         // end in blanks because the volume name is padded to 11 columns.
         c.printSubdir = 0;
         c.printSize = 0;
         c.printDate = 0;
       },
       "  File name   Disk volume Subdirectory\r\n"
       "COMMAND  COM  DISK1      \r\n"
       "README   DOC  DISK1        Read me first  (DOCS)\r\n"
       "PKARC    ARC  DISK1      \r\n"
       "INSIDE   TXT  DISK1        [PKARC.ARC]  x\r\n"
       "COMMAND  COM  DISK2      \r\n"},
      {"no comments, no categories, no archive names",
       [](config::ConfigRecord& c) {
         c.printComment = 0;
         c.printCategory = 0;
         c.printArcName = 0;
         c.printSubdir = 0;
         c.printSize = 0;
         c.printDate = 0;
         c.printVolume = 0;
       },
       "  File name \r\nCOMMAND  COM\r\nREADME   DOC\r\nPKARC    ARC\r\nINSIDE   TXT\r\nCOMMAND  "
       "COM\r\n"},
  };
  // Each case gets a new catalogue and new settings, so no change carries over to the next.
  for (const Case& c : cases) {
    Listing l;
    c.set(l.p.cfg);
    EXPECT_EQ(l.printToFile(), title(1) + c.expected) << c.what;
  }
}

// At width 40 the estimate leaves 22 columns: two blanks and 20 characters of the long comment,
// which uses up the room for the category. At width 32, "Short" brings the count to 18 + 2 + 5 =
// 25, and the 7 left hold two blanks and "(GAM)": the name is cut but the closing bracket is kept.
// At width 20 the two blanks alone would fill the line, so they are dropped too.
TEST(DirectoryListing, TruncatedLinesEndAtThePrinterWidth) {
  // Base 13, " Root" 5: the comment starts at an estimated 18.
  struct Case {
    int width;
    const char* comment;
    const char* line;
  } cases[] = {
      {40, "A very long comment for this file",
       "COMMAND  COM Root  A very long comment \r\n"},  // category dropped
      {40, "Short", "COMMAND  COM Root  Short  (GAMES)\r\n"},
      {32, "Short", "COMMAND  COM Root  Short  (GAM)\r\n"},  // category cut
      {20, "ABC", "COMMAND  COM Root\r\n"},  // nothing left to print: not even the blanks
      {79, "Short", "COMMAND  COM Root  Short  (GAMES)\r\n"},
  };
  for (const Case& c : cases) {
    testing_support::ProgramFixture f;
    program::Program& p = *f.p;
    p.start = program::StartClock{9, 5, 0, 6, 1, 1987};
    CatalogueBuilder b(p);
    b.file(b.volume("D"), 0, "COMMAND.COM", 1, 0x21, 0, c.comment, "GAMES");
    p.cfg.truncateLines = 1;
    p.cfg.printerWidth = static_cast<int16_t>(c.width);
    // Only the name and the subdirectory remain in front of the comment, which keeps the sums
    // small.
    p.cfg.printSize = p.cfg.printDate = p.cfg.printVolume = 0;
    f.os.type("0\rDOUT.LST\r0\r");
    reports::listDirectory(p, ListMode::Print);
    // Below 80 columns the title is indented by two blanks instead of eight and has three blanks,
    // not eight, before the page number. The case with width 79 pins that limit.
    EXPECT_EQ(f.os.host().contents("OUT.LST").value_or(""),
              std::string(c.width < 80 ? "  " : "        ") +
                  "DRAVENTO Directory Listing  9: 5  January 6, " +
                  (c.width < 80 ? "1987   " : "1987        ") +
                  "page 1\r\n  File name  Subdirectory\r\n" + c.line)
        << c.width << " " << c.comment;
  }
}

TEST(DirectoryListing, DuplicateFlagComparesWithTheFileListedLast) {
  Listing l;
  l.p.cfg.flagDuplicates = 1;
  l.p.cfg.printSize = l.p.cfg.printDate = l.p.cfg.printVolume = l.p.cfg.printSubdir = 0;
  // README, PKARC and INSIDE lie between the two copies in the order but are
  // not selected.
  EXPECT_EQ(l.printToFile("1\r*.COM\r"),
            title(1) + "  File name   Subdirectory\r\nCOMMAND  COM \r\nCOMMAND  COM*\r\n");
}

TEST(DirectoryListing, SortedByNameEveryLaterCopyIsFlagged) {
  Listing l;
  l.p.cfg.flagDuplicates = 1;
  l.p.cfg.printSize = l.p.cfg.printDate = l.p.cfg.printSubdir = l.p.cfg.printArcName = 0;
  l.p.cfg.printComment = l.p.cfg.printCategory = 0;
  // Keys 1 and 2 sort by name and extension, which brings the two copies of COMMAND.COM together.
  // The keys are typed here because printToFile asks for an unsorted listing.
  l.f.os.type("1,2\rDOUT.LST\r0\r");
  reports::listDirectory(l.p, ListMode::Print);
  EXPECT_EQ(l.f.os.host().contents("OUT.LST").value_or(""),
            title(1) + "  File name    Disk volume\r\n" + "COMMAND  COM   DISK1      \r\n" +
                "COMMAND  COM*  DISK2      \r\n" + "INSIDE   TXT   DISK1      \r\n" +
                "PKARC    ARC   DISK1      \r\n" + "README   DOC   DISK1      \r\n");
}

TEST(DirectoryListing, PrinterPageShorterThanOneEntry) {
  Listing l;
  // The first entry would make 2 + 1 = 3 lines, more than 2, so it goes to page 2 and page 1 holds
  // only its header. After a new header the entry is written even though it still does not fit;
  // trying again would go on for ever.
  l.p.cfg.printerLines = 2;  // the header alone fills a page
  std::string out = l.printToFile("1\r*.COM\r");
  EXPECT_EQ(out, title(1) + kHeadings + title(2, true) + kHeadings + kCommand1 + title(3, true) +
                     kHeadings + kCommand2);
}

TEST(DirectoryListing, EntryWithOwnLinesCountsThemForThePage) {
  Listing l;
  l.p.cfg.printerLines = 4;  // header 2 + COMMAND 1; README needs 2 more
  std::string out = l.printToFile("1\r*.DOC\r");
  EXPECT_EQ(out, title(1) + kHeadings + kReadme);
  Listing m;
  m.p.cfg.printerLines = 4;
  out = m.printToFile("1\r*.CO?\r");
  EXPECT_EQ(out, title(1) + kHeadings + kCommand1 + kCommand2);
  Listing n;
  // All five entries at 4 lines a page: COMMAND makes 3, README would make 5 and moves to page 2
  // (2 + 2 = 4), PKARC would make 5 and opens page 3 (3), INSIDE fills it (4), and the last
  // COMMAND opens page 4.
  n.p.cfg.printerLines = 4;
  out = n.printToFile("2\r*\r");
  EXPECT_EQ(out, title(1) + kHeadings + kCommand1 + title(2, true) + kHeadings + kReadme +
                     title(3, true) + kHeadings + kPkarc + kInside + title(4, true) + kHeadings +
                     kCommand2);
}

TEST(DirectoryListing, PagingWithAndWithoutPauseAtPageEnd) {
  // The printer asks for readiness once before page 1, and again for page 2 when the pause is on.
  // The pause replaces the form feed. A disk file gets no prompt, but with the pause on it loses
  // the form feed as well.
  struct Case {
    char destination;
    int pause;
    size_t readyPrompts;
    bool formFeed;
  } cases[] = {
      {'P', 0, 1, true},
      {'P', 1, 2, false},
      {'D', 0, 0, true},
      {'D', 1, 0, false},
  };
  for (const Case& c : cases) {
    Listing l;
    // A header of two lines and one entry fill a page, so the two selected files give two pages.
    l.p.cfg.printerLines = 3;
    l.p.cfg.pauseAtPageEnd = static_cast<int16_t>(c.pause);
    std::string keys = std::string("0\r") + c.destination +
                       (c.destination == 'D' ? "OUT.LST\r" : "") + "1\r*.COM\r";
    // One blank for each expected prompt. They come after the selection answers because the first
    // header, and with it the first prompt, follows the selection.
    for (size_t i = 0; i < c.readyPrompts; ++i) keys += " ";
    l.f.os.type(keys);
    reports::listDirectory(l.p, ListMode::Print);
    std::string out =
        c.destination == 'P' ? l.f.os.printed : l.f.os.host().contents("OUT.LST").value_or("");
    EXPECT_EQ(out, title(1) + kHeadings + kCommand1 + title(2, c.formFeed) + kHeadings + kCommand2)
        << c.destination << c.pause;
    std::string screen = l.f.screen();
    size_t prompts = 0;
    for (size_t at = screen.find("Ready printer"); at != std::string::npos;
         at = screen.find("Ready printer", at + 1)) {
      ++prompts;
    }
    EXPECT_EQ(prompts, c.readyPrompts) << c.destination << c.pause;
    // No key may be left over: together with the count above this shows that each prompt took one
    // key.
    EXPECT_EQ(l.f.os.keysLeft(), 0u);
  }
}

TEST(DirectoryListing, QuickFindListsOnTheScreenAndWaits) {
  Listing l;
  // Quick find asks for neither sort order, destination nor criteria; the first input is the file
  // spec itself. The last blank answers the menu prompt. The spec is typed in lower case and shown
  // in upper case.
  l.f.os.type("*.com\r ");
  reports::listDirectory(l.p, ListMode::QuickFind);
  EXPECT_EQ(l.f.screen(), std::string("\nEnter file selection spec: \x1b[K*.COM\n") +
                              onScreen(title(1) + kHeadings + kCommand1 + kCommand2) +
                              "Hit any key for main menu...\r\x1b[K");
}

TEST(DirectoryListing, FindWithNothingSelectedWritesTheHeaderAndWaits) {
  Listing l;
  l.f.os.type("1\rNONE\r ");
  reports::listDirectory(l.p, ListMode::Find);
  // Only the end of the screen is compared, since the text of the selection questions comes before
  // it.
  std::string screen = l.f.screen();
  std::string tail = "Enter file selection spec: \x1b[KNONE\n" + onScreen(title(1) + kHeadings) +
                     "Hit any key for main menu...\r\x1b[K";
  ASSERT_GE(screen.size(), tail.size());
  EXPECT_EQ(screen.substr(screen.size() - tail.size()), tail);
  EXPECT_EQ(l.f.os.keysLeft(), 0u);
}

TEST(DirectoryListing, BreakAsksBeforeTheNextEntry) {
  for (bool abort : {false, true}) {
    // A first run without a break measures the screen output before the listing.
    Listing dry;
    // Printer output does not show on the screen, so its size after this run is just the length of
    // the questions. The last blank answers the printer prompt.
    dry.f.os.type("0\rP0\r ");
    reports::listDirectory(dry.p, ListMode::Print);
    size_t before = dry.f.screen().size();
    size_t firstEntry =
        title(1).size() + std::string(kHeadings).size() + std::string(kCommand1).size();

    Listing l;
    l.f.os.type(std::string("0\rP0\r ") + (abort ? "y" : "n"));
    // The break falls right after the last byte of the first entry. The flag is next looked at
    // before README is written, so the question comes between the two entries. The key script up
    // to there must match the first run, or the measured length would be wrong.
    l.f.os.breakAfter(before + firstEntry);
    reports::listDirectory(l.p, ListMode::Print);
    std::string expected = title(1) + kHeadings + kCommand1;
    // After a No the listing goes on with README itself; the question must not cost an entry.
    if (!abort) expected += std::string(kReadme) + kPkarc + kInside + kCommand2;
    EXPECT_EQ(l.f.os.printed, expected) << abort;
    std::string screen = l.f.screen();
    EXPECT_EQ(screen.substr(before),
              std::string("Abort printing (Y/N)? ") + " \b" + (abort ? "y" : "n") + "\n");
    EXPECT_EQ(l.p.breakFlag.load(), abort);  // cleared by the answer N only
    EXPECT_EQ(l.f.os.keysLeft(), 0u);
  }
}

TEST(DirectoryListing, DestinationFailures) {
  // Each case ends the command at a different step, and `keys` holds just the input read up to
  // there. The disk full case stops inside the header, whose two lines are longer than the limit
  // of 100.
  struct Case {
    const char* what;
    const char* keys;
    void (*prepare)(platform::TestPlatform&);
    const char* tail;
  } cases[] = {
      {"other key", "0\rX", [](platform::TestPlatform&) {}, "(P/S/D)? X\n\aWhat?\n"},
      {"empty file name", "0\rD\r", [](platform::TestPlatform&) {},
       "Enter disk file name: \n\n\aWhat?\n"},
      {"Esc at the file name", "0\rD\x1b", [](platform::TestPlatform&) {},
       "\n*** Command aborted ***\n"},
      {"printer cannot be opened", "0\rP",
       [](platform::TestPlatform& os) { os.printerFails = true; },
       "(P/S/D)? P\n\aUnable to open PRN: for output\n"},
      {"existing file kept", "0\rDOLD.LST\rn",
       [](platform::TestPlatform& os) { os.host().addFile("\\OLD.LST", "keep"); },
       "File OLD.LST already exists, OK to overwrite it (Y/N)?  \bn\n"},
      {"disk full", "0\rDOUT.LST\r0\r",
       [](platform::TestPlatform& os) { os.host().writeLimit = 100; },
       "\a\nOutput error (full disk?)\n"},
      {"sort abandoned", "\r", [](platform::TestPlatform&) {}, "0 for unsorted:\n\n"},
  };
  for (const Case& c : cases) {
    Listing l;
    c.prepare(l.f.os);
    l.f.os.type(c.keys);
    reports::listDirectory(l.p, ListMode::Print);
    std::string screen = l.f.screen();
    std::string tail = c.tail;
    ASSERT_GE(screen.size(), tail.size()) << c.what;
    EXPECT_EQ(screen.substr(screen.size() - tail.size()), tail) << c.what;
    // A key left over would mean that the command ended earlier than the case expects.
    EXPECT_EQ(l.f.os.keysLeft(), 0u) << c.what;
    EXPECT_TRUE(l.f.os.printed.empty()) << c.what;
  }
  // The table checks only the screen after a refused overwrite; this second run checks that the
  // old text is still in the file.
  Listing kept;
  kept.f.os.host().addFile("\\OLD.LST", "keep");
  kept.f.os.type("0\rDOLD.LST\rn");
  reports::listDirectory(kept.p, ListMode::Print);
  EXPECT_EQ(kept.f.os.host().contents("OLD.LST"), "keep");
}

// A listing file on a host directory that is a second name of a file
// elsewhere is refused as a link is: it would write that file.
TEST(DirectoryListing, AListingFileWithASecondNameIsRefused) {
  testing_support::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  std::filesystem::create_directory(dir / "disk");
  fat_test::writeHostFile(dir / "victim", "victim");
  // Both names now lead to the same data, so a write through LIST.TXT would change the file
  // outside the drive's directory.
  std::filesystem::create_hard_link(dir / "victim", dir / "disk/LIST.TXT");
  Listing l;
  l.f.os.attachDrive('Q', std::make_shared<host::HostDirectoryDrive>(dir / "disk", true));
  // The overwrite question is answered with Yes, so the refusal has to come from opening the file
  // for writing. The question does appear, which shows that the file can still be opened for
  // reading.
  l.f.os.type("0\rDQ:LIST.TXT\ry");
  reports::listDirectory(l.p, ListMode::Print);
  EXPECT_TRUE(l.f.screen().ends_with("(Y/N)?  \by\n\n\aUnable to open Q:LIST.TXT for output\n"));
  EXPECT_EQ(fat_test::readHostFile(dir / "victim"), "victim");
}

TEST(DirectoryListing, OverwritingAnExistingFile) {
  Listing l;
  l.f.os.host().addFile("\\OUT.LST", "old text");
  // No file matches *.EXE, so the header alone is written. An exact match with it shows that the
  // old text is replaced and not added to.
  l.f.os.type("0\rDOUT.LST\ry1\r*.EXE\r");
  reports::listDirectory(l.p, ListMode::Print);
  EXPECT_EQ(l.f.os.host().contents("OUT.LST"), title(1) + kHeadings);
}

TEST(DirectoryListing, AbandonedSelectionLeavesTheFileEmpty) {
  Listing l;
  // The last Enter gives an empty answer to the selection question. By then the output is open but
  // the header is not yet written, so the file exists with nothing in it.
  l.f.os.type("0\rDOUT.LST\r\r");
  reports::listDirectory(l.p, ListMode::Print);
  EXPECT_EQ(l.f.os.host().contents("OUT.LST"), "");
}

TEST(DirectoryListing, NarrowPrinterHeaderIndents) {
  Listing l;
  // The widest setting that still gets the narrow title. The column headings do not change with
  // the width.
  l.p.cfg.printerWidth = 79;
  l.p.start = program::StartClock{23, 59, 0, 31, 12, 1999};
  std::string out = l.printToFile("1\rNONE\r");
  EXPECT_EQ(out, std::string("  DRAVENTO Directory Listing 23:59  December 31, 1999   page 1\r\n") +
                     kHeadings);
}

}  // namespace

namespace {

// The 60-character comment does not fit behind "Root", so it gets a line with five blanks in
// front. "  (DOCS)" brings that line to 5 + 60 + 8 = 73 columns and stays on it; "  (LONGER
// CATEGORY)" would bring it to 84, past 80, and moves to a third line.
TEST(DirectoryListing, CategoryFollowsACommentOnItsOwnLineWhenItFits) {
  struct Case {
    const char* category;
    const char* lines;
  } cases[] = {
      {"DOCS",
       "\r\n     "
       "123456789012345678901234567890123456789012345678901234567890  (DOCS)\r\n"},
      {"LONGER CATEGORY",
       "\r\n     "
       "123456789012345678901234567890123456789012345678901234567890\r\n"
       "     (LONGER CATEGORY)\r\n"},
  };
  for (const Case& c : cases) {
    Listing l;
    CatalogueBuilder b(l.p);
    // Volume 0 and subdirectory 0 are DISK1 and its root, which the Listing has already built.
    b.file(0, 0, "LONG.TXT", 5, packDate(1987, 1, 6), packTime(12, 0, 0),
           "123456789012345678901234567890123456789012345678901234567890", c.category);
    std::string out = l.printToFile("1\rLONG.TXT\r");
    EXPECT_EQ(out, title(1) + kHeadings +
                       "LONG     TXT       5   1/ 6/87  12:00:00  DISK1       Root" + c.lines)
        << c.category;
  }
}

}  // namespace

namespace {

// Data with control bytes and whole escape sequences in every field of an
// entry: a file and the printer get the stored bytes, the screen the glyph
// of each control byte and never a control.
TEST(DirectoryListing, ControlBytesGoToFilesAsStoredAndToTheScreenAsGlyphs) {
  // The UTF-8 glyphs the screen shows for the bytes 0x07, 0x01 and 0x1b, in this order.
  const std::string kBullet = "\xe2\x80\xa2", kSmile = "\xe2\x98\xba", kArrow = "\xe2\x86\x90";
  auto build = [](Listing& l) {
    // Drops the catalogue the Listing built, so that the new file is the only entry. The root
    // entry has to be put back before the builder adds anything.
    catalogue::freeCatalogue(l.p.cat);
    catalogue::createRootEntry(l.p.cat);
    CatalogueBuilder b(l.p);
    uint16_t disk = b.volume("EV\x1b[2J");
    uint16_t dir = b.subdir(disk, "\\\x1b[8m");
    b.file(disk, dir, "X\aY.\x01", 1000, packDate(1987, 1, 6), packTime(12, 0, 0), "\x1b]0;t\a ok",
           "\x1b[?1049h");
  };
  // Each control byte counts as one column for the padding: "X\aY" is three bytes and gets five
  // blanks to fill its field of 8. The category moves to a second line as 59 + 11 + 12 = 82
  // columns would pass 80.
  const std::string stored = std::string("X\aY      \x01  ") +
                             "    1000   1/ 6/87  12:00:00  EV\x1b[2J     " +
                             " \\\x1b[8m  \x1b]0;t\a ok\r\n     (\x1b[?1049h)\r\n";
  // The same columns as in the stored text, as each control byte becomes one glyph. Lines end in
  // "\n" alone, because the console stream is not in text mode.
  const std::string shown = "X" + kBullet + "Y      " + kSmile + "  " +
                            "    1000   1/ 6/87  12:00:00  EV" + kArrow + "[2J      \\" + kArrow +
                            "[8m  " + kArrow + "]0;t" + kBullet + " ok\n     (" + kArrow +
                            "[?1049h)\n";
  {
    Listing l;
    build(l);
    EXPECT_EQ(l.printToFile(), title(1) + kHeadings + stored);
  }
  {
    Listing l;
    build(l);
    // The last blank answers the printer prompt; in the screen run below, the same key answers the
    // menu prompt.
    l.f.os.type("0\rP0\r ");
    reports::listDirectory(l.p, ListMode::Print);
    EXPECT_EQ(l.f.os.printed, title(1) + kHeadings + stored);
  }
  {
    Listing l;
    build(l);
    l.f.os.type("0\rS0\r ");
    reports::listDirectory(l.p, ListMode::Print);
    std::string screen = l.f.screen();
    // Searched for rather than compared whole, because the questions stand on the screen before
    // the listing.
    EXPECT_NE(screen.find(onScreen(title(1) + kHeadings) + shown + "Hit any key"),
              std::string::npos)
        << screen;
  }
}

TEST(DirectoryListing, MembersShowTheNameOfTheirArchive) {
  Listing l;
  CatalogueBuilder b(l.p);
  uint16_t zip = b.file(0, 0, "DOCS.ZIP", 900, packDate(1992, 5, 1), 0);
  b.member(zip, "NOTES.TXT", 100, packDate(1991, 4, 2), packTime(9, 8, 6));
  uint16_t pak = b.file(0, 0, "OLD.PAK", 800, packDate(1990, 1, 2), 0);
  b.member(pak, "NOTES.TXT", 50, packDate(1989, 3, 4), 0);
  // The spec matches the two members but not their archives. The names in brackets must therefore
  // come from each member's own archive, not from an entry listed before it.
  std::string out = l.printToFile("1\rNOTES.TXT\r");
  EXPECT_EQ(out, title(1) + kHeadings +
                     "NOTES    TXT     100   4/ 2/91   9:08:06  DISK1       Root[DOCS.ZIP]\r\n"
                     "NOTES    TXT      50   3/ 4/89   0:00:00  DISK1       Root[OLD.PAK]\r\n");
}

}  // namespace
