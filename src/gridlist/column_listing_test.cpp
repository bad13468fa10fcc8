/*
 * Runs the column listing, directly or through the main menu, on small catalogues and compares the
 * exact text that reaches a file, the printer or the screen. Answers are queued as keys before the
 * call, in the order the dialogues read them: sort order or backup disk, then destination, then
 * file selection, then pauses. A page length of a few lines makes columns and pages turn over
 * after a handful of files, so the expected text can be counted by hand.
 */
#include "gridlist/column_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gridlist/gridlist_shell.h"
#include "support/catalogue_builder.h"
#include "support/program_fixture.h"
#include "support/screen_text.h"

namespace {

using gridlist::ColumnMode;
using gridlist::listInColumns;
using testing_support::CatalogueBuilder;
using testing_support::ProgramFixture;

// Lines as a listing file holds them: each ends with CR LF.
std::string textLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// A fixture with the start clock at 9:05 on January 6, 1987.
struct Listing : ProgramFixture {
  // Has to stand before disk1: members are initialised in declaration order, and disk1 is made
  // through this builder.
  CatalogueBuilder add{*p};
  uint16_t disk1 = add.volume("DISK1");
  Listing() {
    p->start.hour = 9;
    p->start.minute = 5;
    p->start.day = 6;
    p->start.month = 1;
    p->start.year = 1987;
  }
  // Name, extension, size, date and time only: entries are 37 wide.
  void shortEntries() {
    p->cfg.printSeconds = 0;
    p->cfg.printVolume = 0;
    p->cfg.printSubdir = 0;
    p->cfg.printArcName = 0;
  }
  // The unsorted order, a file OUT.TXT and every file selected.
  void toFile() { os.type("0\rDOUT.TXT\r0\r"); }
  // A missing file yields a readable text, so the comparison fails with a clear difference instead
  // of an exception.
  std::string file() { return os.host().contents("OUT.TXT").value_or("<no file>"); }
};

// The 8 columns before the title are a blank padded to the indent. On later pages a form feed
// takes the place of that first blank, so their expected lines have \f and 7 blanks.
const char* kHeader = "        DRAVENTO Directory Listing  9: 5  January 6, 1987        page 1";
// In two columns of 39, a text this wide is followed by 39 + 2 - 37 = 4 blanks, hence the
// four-blank joins in the expected rows.
const char* kShortHeading = "  File name     Size    Last updated ";  // 37 wide

TEST(ColumnListing, TwoColumnsSideBySideDownToThePageLength) {
  Listing f;
  f.shortEntries();
  f.p->cfg.printerLines = 8;  // a header line and 7 rows: heading and 6 entries
  const char* names[] = {"ALPHA.TXT", "BETA.DOC", "GAMMA",   "DELTA.C",
                         "EPSILON.H", "ZETA.BAS", "ETA.COM", "THETA.EXE"};
  uint32_t size = 100;
  // The size is tripled before it is passed on, so the files get 300, 900 and so on up to 656100,
  // and a misplaced entry is easy to spot.
  for (const char* n : names) f.add.file(f.disk1, 0, n, size *= 3);
  f.toFile();
  listInColumns(*f.p, ColumnMode::Sorted, 2);
  // The line count stands at 2 after the heading and reaches 8 with the sixth entry; the seventh
  // would make it 9, so ETA begins the second column. Rows below THETA end after the first column,
  // because a row stops at an empty slot.
  EXPECT_EQ(f.file(),
            textLines({
                kHeader,
                std::string(kShortHeading) + "    " + kShortHeading,
                "ALPHA    TXT     300   1/ 6/87  12:00    ETA      COM  218700   1/ 6/87  12:00",
                "BETA     DOC     900   1/ 6/87  12:00    THETA    EXE  656100   1/ 6/87  12:00",
                "GAMMA           2700   1/ 6/87  12:00",
                "DELTA    C      8100   1/ 6/87  12:00",
                "EPSILON  H     24300   1/ 6/87  12:00",
                "ZETA     BAS   72900   1/ 6/87  12:00",
            }));
}

TEST(ColumnListing, ThreeColumnsCutAt25AndOwnLinesStartAtTheSlot) {
  Listing f;
  f.p->cfg.printerLines = 5;  // heading and 3 entry lines per column
  f.add.file(f.disk1, 0, "ALPHA.TXT", 1234);
  // The comment goes on a line of its own (running width 11 + 2); the
  // category then fits behind it exactly at 25, which + 5 would not allow.
  f.add.file(f.disk1, 0, "CALC.EXE", 56789, 0x0E26, 0x6000, "Spreadsheet", "Business");
  // ALPHA takes one line and CALC two, which brings the first column to its limit of 5. Of these
  // five one-line files, three then fill the second column and two go to the third.
  const char* more[] = {"C.BAT", "D.SYS", "E.DAT", "F.PAS", "G.ASM"};
  for (const char* n : more) f.add.file(f.disk1, 0, n, 42);
  f.toFile();
  listInColumns(*f.p, ColumnMode::Sorted, 3);
  EXPECT_EQ(f.file(),
            textLines({
                kHeader,
                "  File name     Size         File name     Size         File name     Size     ",
                "ALPHA    TXT    1234   1/  C        BAT      42   1/  F        PAS      42   1/",
                "CALC     EXE   56789   1/  D        SYS      42   1/  G        ASM      42   1/",
                "  Spreadsheet  (Business)  E        DAT      42   1/",
            }));
}

TEST(ColumnListing, ATallEntryKeepsToItsColumnAndTheImageIsNotOverrun) {
  Listing f;
  f.shortEntries();
  f.p->cfg.printerLines = 3;  // heading and a single entry line per column
  f.p->cfg.oneLine = 0;
  // Three lines do not fit the first column: the entry begins the next one
  // and its comment and category lines, which no slot can hold, are dropped.
  f.add.file(f.disk1, 0, "ONE.TXT", 1, 0x0E26, 0x6000, std::string(200, 'c'), "Games");
  // ONE leaves the line count at 2 + 3 = 5, past the page length of 3, although just one of its
  // lines was kept. TWO therefore begins another column, the third, which is the first of page 2.
  f.add.file(f.disk1, 0, "TWO.TXT", 2);
  f.toFile();
  listInColumns(*f.p, ColumnMode::Sorted, 2);
  // The first column holds nothing but its heading, and its empty slot is still padded: 39 + 2 - 0
  // = 41 blanks stand before ONE.
  EXPECT_EQ(f.file(),
            textLines({
                kHeader,
                std::string(kShortHeading) + "    " + kShortHeading,
                std::string(41, ' ') + "ONE      TXT       1   1/ 6/87  12:00",
                "\f       DRAVENTO Directory Listing  9: 5  January 6, 1987        page 2",
                kShortHeading,
                "TWO      TXT       2   1/ 6/87  12:00",
            }));
}

TEST(ColumnListing, PagesFollowWithFormFeedPageNumberAndBlankRows) {
  Listing f;
  f.shortEntries();
  f.p->cfg.printerLines = 5;
  // Three entries fit below a heading, so six files fill page 1 and the last two go to page 2.
  for (int i = 0; i < 8; ++i)
    f.add.file(f.disk1, 0, std::string("FILE") + char('1' + i) + ".DAT", 10);
  f.toFile();
  listInColumns(*f.p, ColumnMode::Sorted, 2);
  auto entry = [](int i) {
    return std::string("FILE") + char('0' + i) + "    DAT      10   1/ 6/87  12:00";
  };
  std::string heading = std::string(kShortHeading) + "    " + kShortHeading;
  // When page 2 is composed the column counter is 3, which gives page (3 - 1) / 2 + 1 = 2 and,
  // being above the column count, the form feed. The second page is printed to its full length, so
  // its unused fourth row comes out as an empty line.
  EXPECT_EQ(f.file(),
            textLines({
                kHeader,
                heading,
                entry(1) + "    " + entry(4),
                entry(2) + "    " + entry(5),
                entry(3) + "    " + entry(6),
                "\f       DRAVENTO Directory Listing  9: 5  January 6, 1987        page 2",
                kShortHeading,
                entry(7),
                entry(8),
                "",
            }));
}

TEST(ColumnListing, PrinterPausingAtPageEndsIsAskedBeforeEachPageAndGetsNoFormFeed) {
  Listing f;
  f.shortEntries();
  f.p->cfg.printerLines = 4;
  f.p->cfg.pauseAtPageEnd = 1;
  // With one column of two entries a page, three files make two pages.
  for (int i = 0; i < 3; ++i) f.add.file(f.disk1, 0, std::string("F") + char('1' + i), 10);
  f.os.type("0\rP0\r");
  f.os.type("abc");  // the three printer questions
  listInColumns(*f.p, ColumnMode::Sorted, 1);
  std::string entry = "F1                10   1/ 6/87  12:00";
  EXPECT_EQ(f.os.printed,
            textLines({
                kHeader,
                kShortHeading,
                "F1                10   1/ 6/87  12:00",
                "F2                10   1/ 6/87  12:00",
                "        DRAVENTO Directory Listing  9: 5  January 6, 1987        page 2",
                kShortHeading,
                "F3                10   1/ 6/87  12:00",
                "",
            }));
  std::string screen = f.screen();
  // One question comes at the start of the listing and one before each of the two pages, which
  // makes three. The search moves on by one character after a match so that it does not find the
  // same one again.
  size_t asked = 0;
  for (size_t at = 0; (at = screen.find("Ready printer, hit any key... ", at)) != std::string::npos;
       ++at)
    ++asked;
  EXPECT_EQ(asked, 3u);
  EXPECT_EQ(f.os.keysLeft(), 0u);
}

TEST(ColumnListing, BackupModeHasTheDiskLineAndListsOnlyFilesWithoutCurrentCopies) {
  Listing f;
  f.shortEntries();
  f.p->cfg.printerLines = 6;  // two header lines, heading and 3 entry lines
  // The copies on this second disk decide whether a file on DISK1 counts as backed up. They are
  // not listed themselves, since the listing skips files of other volumes.
  uint16_t disk2 = f.add.volume("SPARE");
  f.add.file(f.disk1, 0, "KEPT.TXT", 10, 0x0E26);
  f.add.file(f.disk1, 0, "OLD.TXT", 20, 0x0E26);
  f.add.file(f.disk1, 0, "ALONE.DOC", 30, 0x0E26);
  f.add.file(disk2, 0, "KEPT.TXT", 10, 0x0E27);  // a day newer: a current backup
  f.add.file(disk2, 0, "OLD.TXT", 20, 0x0E25);   // a day older: not current
  // Backup mode asks for the disk where the sorted mode asks for the order, so the disk name is
  // the first answer.
  f.os.type("disk1\rDOUT.TXT\r0\r");
  listInColumns(*f.p, ColumnMode::Backup, 2);
  // KEPT drops out because of its newer copy, OLD stays because its copy is older, and ALONE has
  // no copy. The entries come out by name, not in the order they were added. The disk line shows
  // the volume name with its padding to 11 characters.
  EXPECT_EQ(f.file(), textLines({
                          kHeader,
                          "        Files on DISK1       without current backups",
                          std::string(kShortHeading),
                          "ALONE    DOC      30   1/ 6/87  12:00",
                          "OLD      TXT      20   1/ 6/87  12:00",
                          "",
                      }));
}

TEST(ColumnListing, NineColumnsOn80CutNamesAtSeven) {
  Listing f;
  f.p->cfg.printerLines = 4;  // heading and 2 entries per column
  const char* names[] = {"LONGNAME.EXE", "SHORT.C", "ABCDEFGH.IJK", "X", "README.DOC"};
  for (const char* n : names) f.add.file(f.disk1, 0, n, 5);
  f.toFile();
  listInColumns(*f.p, ColumnMode::Sorted, 9);
  // Columns are 7 wide with 2 blanks between them. At two entries a column, five files use three
  // of the nine columns; the other six leave no trace, because a row ends at its first empty slot.
  EXPECT_EQ(f.file(), textLines({
                          kHeader,
                          "  File     File     File ",
                          "LONGNAM  ABCDEFG  README ",
                          "SHORT    X      ",
                      }));
}

TEST(ColumnListing, RefusedColumnCountsAndSettings) {
  struct Case {
    uint16_t columns;
    int16_t width;
    int16_t lines;
    ColumnMode mode;
    const char* message;
  } cases[] = {
      {0, 80, 66, ColumnMode::Sorted, "\aThe number of columns must be 1 to 9\n"},
      {10, 80, 66, ColumnMode::Backup, "\aThe number of columns must be 1 to 9\n"},
      {9, 24, 66, ColumnMode::Sorted, "\aPrinter width 24 is too narrow for 9 columns\n"},
      {1, 0, 66, ColumnMode::Sorted, "\aPrinter width 0 is too narrow for 1 columns\n"},
      {2, 80, 3, ColumnMode::Backup, "\aPage length 3 is too short for a column listing\n"},
      {2, 80, -5, ColumnMode::Sorted, "\aPage length -5 is too short for a column listing\n"},
  };
  // No keys are queued, since the settings are checked before the first question. Backup mode has
  // two header lines and so needs 2 + 2 = 4 lines, which is why 3 is refused. The negative length
  // must be compared while still signed: as a 16-bit unsigned number, -5 would be 65531 and pass.
  for (const Case& c : cases) {
    Listing f;
    f.add.file(f.disk1, 0, "A.B");
    f.p->cfg.printerWidth = c.width;
    f.p->cfg.printerLines = c.lines;
    listInColumns(*f.p, c.mode, c.columns);
    EXPECT_EQ(f.screen(), c.message) << c.columns << " " << c.width << " " << c.lines;
  }
}

TEST(ColumnListing, TheNarrowestWidthForNineColumnsIsAccepted) {
  Listing f;
  // Eight gaps of 2 blanks take 16 of the 25 characters and leave 9, one for each column. A width
  // of 24 would leave 8, which is refused.
  f.p->cfg.printerWidth = 25;  // a column width of 1
  f.p->cfg.printerLines = 3;
  f.add.file(f.disk1, 0, "A.B");
  f.toFile();
  listInColumns(*f.p, ColumnMode::Sorted, 9);
  // The title line is cut at the printer width of 25, and the heading and the entry at the column
  // width of 1.
  EXPECT_EQ(f.file(), textLines({"  DRAVENTO Directory List", " ", "A"}));
}

TEST(ColumnListing, NoMemoryForThePageImageAsksNothing) {
  Listing f;
  f.add.file(f.disk1, 0, "A.B");
  // Too little for the page image. The check comes before the sort question, so no answers are
  // queued and the message is all the screen shows.
  f.os.memory = 1000;
  listInColumns(*f.p, ColumnMode::Sorted, 2);
  EXPECT_EQ(f.screen(), "Not enough memory to format page in core\n");
}

TEST(ColumnListing, CtrlCIsNoticedOnlyWhileAPagePrints) {
  struct Case {
    const char* answer;
    size_t pagesPrinted;
  } cases[] = {{"y", 0}, {"n", 3}};
  for (const Case& c : cases) {
    Listing f;
    f.shortEntries();
    f.p->cfg.printerLines = 4;  // heading and 2 entries
    for (int i = 0; i < 5; ++i) f.add.file(f.disk1, 0, std::string("F") + char('1' + i), 10);
    f.os.installBreakHandler(&f.p->breakFlag);
    f.os.type("0\rP0\r");
    // The listing clears the break flag before it asks for the printer, so a Ctrl-C pressed at
    // that question stays set. It is looked at again only after a row of the page has been
    // written; the blank then answers the printer question.
    f.os.key(platform::keys::kCtrlC).type(" ");  // Ctrl-C at the printer question
    f.os.type(c.answer);
    listInColumns(*f.p, ColumnMode::Sorted, 1);
    std::string screen = f.screen();
    // Asked once, after the first row of the first page; nothing before.
    std::string question = "Abort printing (Y/N)?  \b" + std::string(c.answer) + "\n";
    ASSERT_NE(screen.find(question), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Abort printing", screen.find(question) + 1), std::string::npos);
    // The first row after the title line is the heading, so these two lines are out before the
    // abort question can appear.
    std::string firstRows = textLines({kHeader, kShortHeading});
    EXPECT_EQ(f.os.printed.substr(0, firstRows.size()), firstRows);
    size_t pages = 0;
    for (char ch : f.os.printed) pages += ch == '\f';
    if (c.pagesPrinted == 0) {
      EXPECT_EQ(f.os.printed, firstRows);  // the rest of the page and the others are dropped
    } else {
      // Page 1 begins without a form feed, so three pages show two of them.
      EXPECT_EQ(pages + 1, c.pagesPrinted);
      // Five files at two a page leave one unused row on page 3, which adds a bare line end. The
      // three title lines are equally long, because the form feed replaces a blank.
      EXPECT_EQ(f.os.printed.size(),
                3 * (textLines({kHeader, kShortHeading}).size()) +
                    5 * std::string("F1                10   1/ 6/87  12:00\r\n").size() +
                    std::string("\r\n").size());
    }
    // The question uses up the break, whichever way it is answered, so it cannot come again on a
    // later row.
    EXPECT_FALSE(f.p->breakFlag);
    EXPECT_EQ(f.os.keysLeft(), 0u);
  }
}

TEST(ColumnListing, WriteErrorEndsWithTheMessageWithoutLeadingLineEnd) {
  Listing f;
  f.add.file(f.disk1, 0, "A.B");
  f.os.printerWriteLimit = 10;
  // The final blank answers the printer question; the write limit is then hit while the page
  // prints.
  f.os.type("0\rP0\r ");
  listInColumns(*f.p, ColumnMode::Sorted, 2);
  std::string screen = f.screen();
  // The message is 27 characters long, counting the bell and the line end, and must be the last
  // thing on the screen.
  EXPECT_EQ(screen.substr(screen.size() - 27), "\aOutput error (full disk?)\n");
  EXPECT_EQ(screen.find("\a\nOutput error"), std::string::npos);
}

TEST(ColumnListing, ScreenListingHasPlainLineEndsAndWaitsForAKeyAtTheEnd) {
  Listing f;
  f.shortEntries();
  f.p->cfg.printerLines = 3;
  f.add.file(f.disk1, 0, "A.B", 1);
  // The k answers the menu prompt, which appears for a screen listing once it has ended without
  // error.
  f.os.type("0\rS0\rk");
  listInColumns(*f.p, ColumnMode::Sorted, 2);
  std::string screen = f.screen();
  std::string page = testing_support::onScreen(
      textLines({kHeader, kShortHeading, "A        B         1   1/ 6/87  12:00"}));
  EXPECT_NE(screen.find(page + "Hit any key for main menu..."), std::string::npos) << screen;
  EXPECT_EQ(screen.find("\r\n"), std::string::npos) << screen;
  EXPECT_EQ(f.os.keysLeft(), 0u);
}

}  // namespace

namespace {

// A page of 66 lines gives one to the title and one to the headings, which leaves 64 entries a
// column and 3 * 64 = 192 a page.
TEST(ColumnListing, ThreeColumnsOf66LinesHold192EntriesAPage) {
  struct Case {
    int files;
    size_t pages;
  } cases[] = {{192, 1}, {193, 2}};
  for (const Case& c : cases) {
    Listing f;
    f.shortEntries();
    for (int i = 0; i < c.files; ++i) f.add.file(f.disk1, 0, "F" + std::to_string(i), 1);
    f.toFile();
    listInColumns(*f.p, ColumnMode::Sorted, 3);
    std::string out = f.file();
    size_t lines = 0;
    for (size_t at = 0; (at = out.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    size_t feeds = 0;
    for (char ch : out) feeds += ch == '\f';
    // The 193rd file costs a full second page, because unused rows are printed as empty lines: 132
    // lines in place of 66.
    EXPECT_EQ(lines, 66 * c.pages) << c.files;
    EXPECT_EQ(feeds + 1, c.pages) << c.files;
    // The last row of the first page holds the 64th, 128th and 192nd entries.
    std::string lastRow =
        "F63                1   1/  F127               1   1/  F191               1   1/\r\n";
    EXPECT_NE(out.find(lastRow), std::string::npos);
  }
}

TEST(ColumnListing, PrinterSettingsNearThe16BitLimitsAreRefusedAsTooBig) {
  Listing f;
  f.add.file(f.disk1, 0, "A.B");
  // These values pass the checks on column width and page length, so the listing must be stopped
  // by the size of the page image. Its refusals share one message, whichever limit is met first.
  f.p->cfg.printerWidth = 32767;
  f.p->cfg.printerLines = 32767;
  listInColumns(*f.p, ColumnMode::Sorted, 9);
  EXPECT_EQ(f.screen(), "Not enough memory to format page in core\n");
}

// Enter accepts the offered 2 columns, and Escape then leaves the disk question. The numbers 65537
// and -1 matter because the column count is passed on in 16 bits: cut down to that size, 65537
// would turn into a valid 1.
TEST(GridlistColumns, MenuKeysStartTheListingsAndBAsksForTheColumns) {
  struct Case {
    const char* keys;
    const char* shown;  // after the key's echo
  } cases[] = {
      {"B\r\x1b",
       "B\nHow many columns? : 2       \x1b[8D\n"
       "Enter name (no wildcards) of disk to check for backups: \n*** Command aborted ***\n"},
      {"b0\r",
       "b\nHow many columns? : 2       \x1b[8D\x1b[K0\n\aThe number of columns must be 1 to 9\n"},
      {"B65537\r",
       "B\nHow many columns? : 2       \x1b[8D\x1b[K65537\n\aThe number of columns must be 1 to "
       "9\n"},
      {"B-1\r",
       "B\nHow many columns? : 2       \x1b[8D\x1b[K-1\n\aThe number of columns must be 1 to 9\n"},
  };
  for (const Case& c : cases) {
    Listing f;
    f.add.file(f.disk1, 0, "A.B");
    f.p->cfg.expertMode = 1;
    f.os.type(c.keys);
    // The menu loop is left by running out of keys, so the exception is the expected end; the
    // second menu prompt shows that control came back to the menu.
    EXPECT_THROW(gridlist::mainLoop(*f.p), platform::KeysExhausted);
    EXPECT_EQ(f.screen(), std::string("\nEnter option 1-9,B,D,G,O,Q,X: ") + c.shown +
                              "\nEnter option 1-9,B,D,G,O,Q,X: ")
        << c.keys;
  }
}

TEST(GridlistColumns, DigitKeySetsTheColumnCount) {
  Listing f;
  f.shortEntries();
  f.p->cfg.expertMode = 1;
  f.p->cfg.printerLines = 3;
  f.add.file(f.disk1, 0, "A.B", 1234567);
  f.add.file(f.disk1, 0, "C.D", 7654321);
  // The 4 is the menu key and sets four columns; the 0 after it already answers the sort question.
  f.os.type("40\rDOUT.TXT\r0\r");
  EXPECT_THROW(gridlist::mainLoop(*f.p), platform::KeysExhausted);
  // Four columns of 18 characters.
  EXPECT_EQ(f.file(), textLines({kHeader, "  File name     Si    File name     Si",
                                 "A        B   12345  C        D   76543"}));
}

}  // namespace

namespace {

TEST(ColumnListing, TheColumnCounterWrapsRoundInSixteenBitsWithoutLeavingThePage) {
  // With a column of one entry line and entries of two lines (the comment on
  // its own line), every entry begins a column: 65535 files take the column
  // counter past 65535.
  Listing f;
  f.shortEntries();
  f.p->cfg.maxFiles = 65535;
  catalogue::allocateCatalogue(f.p->cat, f.p->cfg.maxFiles, f.p->cfg.maxDisks, f.p->cfg.maxSubdirs);
  // The catalogue has just been allocated for 65535 files, so the volume is added to it here and
  // the fixture's disk1 is not used.
  testing_support::CatalogueBuilder add{*f.p};
  uint16_t disk = add.volume("DISK1");
  for (int i = 0; i < 65535; ++i) add.file(disk, 0, "F.DAT", 1, 0x0E26, 0x6000, "c");
  f.p->cfg.printerLines = 3;
  f.p->cfg.oneLine = 0;
  f.toFile();
  listInColumns(*f.p, ColumnMode::Sorted, 2);
  std::string out = f.file();
  size_t lines = 0;
  for (size_t at = 0; (at = out.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines % 3, 0u);
  // Two columns a page; the very first column holds only its heading.
  EXPECT_EQ(lines / 3, 32768u);
  // One column with just a heading and 65535 with an entry make 65536 columns, or 32768 pages. For
  // the last column the counter has wrapped to 0; taken back by one in 16 bits it is 65535, and
  // 65535 % 2 = 1 puts the column on the right-hand side.
  std::string lastPage = textLines({
      "\f       DRAVENTO Directory Listing  9: 5  January 6, 1987        page 32768",
      std::string(kShortHeading) + "    " + kShortHeading,
      "F        DAT       1   1/ 6/87  12:00    F        DAT       1   1/ 6/87  12:00",
  });
  // Guards the subtraction below, which is unsigned and would wrap round if the output were
  // shorter than one page.
  ASSERT_GE(out.size(), lastPage.size());
  EXPECT_EQ(out.substr(out.size() - lastPage.size()), lastPage);
}

}  // namespace

namespace {

// The page image holds data as stored: a file gets the bytes, the screen
// their glyphs, and the form feed that starts a page stays a form feed on
// both (it is the program's own).
TEST(ColumnListing, ControlBytesOfDataShowAsGlyphsOnTheScreenOnly) {
  // UTF-8 for the left arrow and the smiling face, the code page 437 glyphs of the bytes 0x1B and
  // 0x01.
  const std::string kArrow = "\xe2\x86\x90", kSmile = "\xe2\x98\xba";
  auto build = [](Listing& f) {
    f.shortEntries();
    f.p->cfg.printerLines = 3;
    // The name is the escape sequence that clears a terminal, so sending it raw would wipe the
    // listing off the screen.
    f.add.file(f.disk1, 0, "\x1b[2J.\x01", 1);
    f.add.file(f.disk1, 0, "B.B", 1);
  };
  const char* page2 = "\f       DRAVENTO Directory Listing  9: 5  January 6, 1987        page 2";
  Listing toFile;
  build(toFile);
  toFile.toFile();
  listInColumns(*toFile.p, ColumnMode::Sorted, 1);
  EXPECT_EQ(toFile.file(),
            textLines({kHeader, kShortHeading, "\x1b[2J     \x01         1   1/ 6/87  12:00", page2,
                       kShortHeading, "B        B         1   1/ 6/87  12:00"}));

  Listing toScreen;
  build(toScreen);
  toScreen.os.type("0\rS0\rk");
  listInColumns(*toScreen.p, ColumnMode::Sorted, 1);
  // The expected text runs on into the title of page 2, so it also covers the form feed between
  // the pages.
  std::string page = testing_support::onScreen(
      textLines({kHeader, kShortHeading,
                 kArrow + "[2J     " + kSmile + "         1   1/ 6/87  12:00", page2}));
  EXPECT_NE(toScreen.screen().find(page), std::string::npos);
}

}  // namespace
