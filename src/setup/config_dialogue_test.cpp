/*
 * Runs the configuration dialogue on scripted keys and checks what it prints, what it leaves in
 * the record and the tables, and what it saves. A test queues its keys first, because the dialogue
 * then runs to its end in one call; the screen and the record are looked at afterwards. The keys
 * must match the questions one for one, so a question added, dropped or moved shifts the answers
 * after it. Reading the screen also empties it, so a later look holds newer output only.
 */
#include "setup/config_dialogue.h"

#include <gtest/gtest.h>

#include "config/config_defaults.h"
#include "setup/categories.h"
#include "setup/config_file.h"
#include "setup/configure.h"
#include "support/dialogue_text.h"
#include "support/program_fixture.h"

namespace {

using namespace dialogue_text;
using testing_support::ProgramFixture;

/// A program configured with the start-up defaults and its tables allocated.
struct Configured : ProgramFixture {
  // The tables get the same 3000, 300 and 600 that the questions later offer, so another size
  // afterwards must come from the dialogue. The screen is emptied last, which lets the expected
  // texts begin at the dialogue's own first line.
  Configured() {
    config::setStartupDefaults(p->cfg, os.coreLeft());
    setup::setUpCategories(*p);
    p->cfg.configFileName = "DRAVENTO.CNF";
    catalogue::allocateCatalogue(p->cat, 3000, 300, 600);
    os.takeScreen();
  }
};

// Expected once, after both drive letters are accepted; the refused key does not bring it.
const char* kDrives =
    "\nNote: this does not change the logged drive\n"
    "(the drive used for Get/Write if not explicitly specified).\n";

TEST(Dialogue, EveryQuestionInOrderWithItsRulesAndTheNewDisplay) {
  Configured f;
  f.os.type("y").type("n");  // changes, no file
  f.os.type("b1c");          // drives B and (after a complaint) C
  // 20000 is cut to 16379 with a message, the bare return keeps 300, and 99999, too big for 16
  // bits, brings no message but shows as 16379 in the next display.
  f.os.type("20000\r").type("\r").type("99999\r");
  f.os.type("y").type("n");                       // .ARC, .BAK
  f.os.type("132\r").type("\r");                  // width, lines
  f.os.type("n");                                 // one line: truncation is not asked
  f.os.type("y").type("y").type("\r").type("n");  // pause, dup., sizes, dates: no time asked
  // Volume, subdirectories, .ARC name, comments and categories: answers alternate between no and
  // keep, so two neighbouring switches stored in each other's place would show.
  f.os.type("n").type("\r").type("n").type("\r").type("n");
  f.os.type("5\r").type("1\r");               // date style 5 is refused
  f.os.type("y").type("n");                   // expert, PF keys
  // The pattern is typed in small letters and comes back as *.BAK; the bare return after it ends
  // the list.
  f.os.type("y").type("*.bak\r").type("\r");  // exception list
  f.os.type("n");                             // colours
  f.os.type("n");                             // no more changes
  f.os.type("n");                             // no saving
  setup::configureByDialogue(*f.p);

  // In yn and number the first argument is the value on offer and the second the keys typed:
  // yn('N', "y") stands for N, a backspace, y and a new line. The whole screen is compared, so a
  // change to the wording or order of one question must be made here too.
  std::string expected =
      defaultDisplay() + kChanges + yn('N', "y") + kReadFile + yn('N', "n") +
      "Enter first disk drive to be used for diskette indexing? b\n"
      "Enter second disk drive to be used for diskette indexing? 1\n"
      "\nMust be a letter\n"
      "Enter second disk drive to be used for diskette indexing? c\n" +
      kDrives + "Enter max number of files" + number("3000", "20000") + "Limited to 16379\n" +
      "Enter max number of disks" + number("300", "") + "Enter max number of subdirectories" +
      number("600", "99999") + "Do you want to extract info from .ARC files? " + yn('N', "y") +
      "Do you want to create .BAK files? " + yn('Y', "n") + "Enter printer width (columns)" +
      number("80", "132") + "Enter (printable) lines per page on printer" + number("66", "") +
      "Print all info on the same line if possible? " + yn('Y', "n") + "Pause at end of page? " +
      yn('N', "y") + "Flag duplicate file names? " + yn('N', "y") + "Print file sizes? " +
      yn('Y', "\r") + "Print file update dates? " + yn('Y', "n") + "Print volume name? " +
      yn('Y', "n") + "Print subdirectory names? " + yn('Y', "\r") +
      "Print .ARC file name for members of .ARC file? " + yn('Y', "n") + "Print comments? " +
      yn('Y', "\r") + "Print categories? " + yn('Y', "n") +
      "Date style, 0=mm/dd/yy, 1=dd/mm/yy, 2=yy/mm/dd? " + number("0", "5") +
      "Date style, 0=mm/dd/yy, 1=dd/mm/yy, 2=yy/mm/dd? " + number("0", "1") +
      "Start in expert mode (menu display off)? " + yn('N', "y") +
      "PF key layout matching IBM PC? " + yn('Y', "n") +
      "Do you want to change the exception list? " + yn('N', "y") +
      "Enter new exception list (one per line)\n"
      "\x1b[K*.BAK\n"
      "\n"
      "Do you want to change the screen colors? " +
      yn('N', "n") +
      "\nCurrent configuration info:\n"
      "  Disks to be indexed will be read alternately from drive(s) B and C\n"
      "  Limit of 16379 files\n"
      "             300 disks\n"
      "           16379 subdirectories\n"
      "  Information will be extracted from .ARC files\n"
      "  .BAK files will not be created\n"
      "  Printer is 132 columns wide with 66 printable lines per page\n"
      "  Comments and categories, if printed, will be on separate lines\n"
      "  Information printed for each file:\n"
      "    Name, dup. flag, size, subdirectory, comment\n"
      "  Dates are printed as dd/mm/yy\n"
      "  Printing will pause at page breaks\n"
      "  Menu display off (expert mode)\n"
      "  Alternate PF key layout\n"
      "  Screen colors: " +
      kNormal + " Normal text " + kHighlight + " Highlights " + kStatus + " Status " + kNormal +
      "\n"
      "  Exceptions list: *.BAK \n" +
      kChanges + yn('N', "n") + "\n" + kSave + yn('N', "n");
  EXPECT_EQ(f.screen(), expected);
  // A key left over would mean that the dialogue asked fewer questions than the script answers.
  EXPECT_EQ(f.os.keysLeft(), 0u);

  const config::ConfigRecord& c = f.p->cfg;
  EXPECT_STREQ(c.indexRoot[1].data(), "C:\\");
  EXPECT_STREQ(c.indexPattern[0].data(), "B:\\*.*");
  // None of these three was asked about: truncation goes off with the one-line switch, time and
  // seconds go off with the dates.
  EXPECT_EQ(c.truncateLines, 0);
  EXPECT_EQ(c.printTime, 0);
  EXPECT_EQ(c.printSeconds, 0);
  // Date style 1, dd/mm/yy, is also kept as the order of the three parts.
  EXPECT_EQ(c.dateOrder,
            (std::array<config::DatePart, 3>{config::DatePart::Day, config::DatePart::Month,
                                             config::DatePart::Year}));
  EXPECT_EQ(c.exceptionCount, 1);
  // The pattern is stored split at its dot, name and extension apart.
  EXPECT_STREQ(c.exceptionName[0].data(), "*");
  EXPECT_STREQ(c.exceptionExt[0].data(), "BAK");
  // The new limits reached the tables when the dialogue ended, without a question.
  EXPECT_EQ(f.p->cat.maxFiles(), 16379);
  EXPECT_EQ(f.p->cat.maxSubdirs(), 16379);
}

TEST(Dialogue, TruncationAndTimeQuestionsFollowTheirSwitches) {
  Configured f;
  // Switched on so that the 0 checked at the end has to come from refusing the time.
  f.p->cfg.printSeconds = 1;
  // Changes but no file, drive A twice, then returns that keep the three limits, the .ARC and .BAK
  // switches, the width and the lines.
  f.os.type("yn").type("aa").type("\r\r\r").type("\r\r").type("\r\r");
  f.os.type("\r").type("y");        // one line, then truncate long lines
  f.os.type("\r\r\r\r").type("n");  // pause, dup., sizes, dates, then no time
  f.os.type("\r\r\r\r\r").type("\r").type("\r\r");
  f.os.type("y").type("\r");  // an empty exception list
  f.os.type("n").type("n").type("n");
  setup::configureByDialogue(*f.p);
  std::string screen = f.screen();
  EXPECT_NE(screen.find("Truncate long lines? N\by\n"), std::string::npos);
  // The volume question follows directly: once the time is refused, nothing is asked about
  // seconds, although they were on.
  EXPECT_NE(screen.find("Include time? Y\bn\nPrint volume name? "), std::string::npos);
  EXPECT_NE(screen.find("  All information will be printed on one line if possible\n"
                        "  Long lines will be truncated\n"),
            std::string::npos);
  EXPECT_NE(screen.find("    Name, size, date, volume,"), std::string::npos);
  EXPECT_NE(screen.find("Do you want to change the exception list? N\by\n"
                        "Enter new exception list (one per line)\n\n"),
            std::string::npos);
  EXPECT_NE(screen.find("PF key layout matches IBM PC\n  Screen colors: "), std::string::npos);
  EXPECT_NE(screen.find(" Status " + std::string(kNormal) + "\nException list is empty\n"),
            std::string::npos);
  EXPECT_EQ(f.p->cfg.printSeconds, 0);
  // The start-up list holds COMMAND.COM, so 0 shows that an empty answer clears the old list and
  // does not keep it.
  EXPECT_EQ(f.p->cfg.exceptionCount, 0);
  EXPECT_EQ(f.os.keysLeft(), 0u);
}

TEST(Dialogue, TheExceptionListStopsAtTwentyAndShowsFourToALine) {
  Configured f;
  for (int i = 1; i <= 20; ++i) f.os.type("F" + std::to_string(i) + ".C\r");
  // The twentieth pattern ends the input without a closing empty line, so this key must still be
  // waiting afterwards.
  f.os.type("X");
  setup::enterExceptionList(*f.p);
  EXPECT_EQ(f.p->cfg.exceptionCount, 20);
  EXPECT_EQ(f.os.keysLeft(), 1u);
  // Drops the echo of the typed patterns, which would otherwise be mixed with the display under
  // test.
  f.screen();
  setup::showConfiguration(*f.p);
  std::string screen = f.screen();
  // 19 is the length of "  Exceptions list: ", so the continuation lines stand under the first
  // pattern.
  std::string indent(19, ' ');
  EXPECT_NE(screen.find("  Exceptions list: F1.C F2.C F3.C F4.C \n" + indent +
                        "F5.C F6.C F7.C F8.C \n" + indent + "F9.C F10.C F11.C F12.C \n" + indent +
                        "F13.C F14.C F15.C F16.C \n" + indent + "F17.C F18.C F19.C F20.C \n"),
            std::string::npos)
      << screen;
}

TEST(Dialogue, ReadingAFileShowsItAndAppliesItsLimitsOnLeaving) {
  Configured f;
  {
    // A second program makes the file, so its settings can reach the first one only through the
    // file's bytes.
    ProgramFixture writer;
    // With 0 bytes free the defaults are the smaller limits, 1000 files and 100 disks, which
    // differ from the 3000 and 300 of the program that reads them.
    config::setStartupDefaults(writer.p->cfg, 0);
    writer.p->cfg.extractArc = 1;
    setup::writeConfiguration(*writer.p, "OTHER.CNF");
    f.os.host().addFile("OTHER.CNF", *writer.os.host().contents("OTHER.CNF"));
  }
  // Change, read a file, its name without extension, no more changes, no saving. No other answers
  // are needed, since reading a file takes the place of the questions.
  f.os.type("yy").type("other\r").type("n").type("n");
  setup::configureByDialogue(*f.p);
  std::string screen = f.screen();
  // The name is echoed in capitals, then the screen is cleared in the colours just read, before
  // the success message.
  std::string expected = defaultDisplay() + kChanges + yn('N', "y") + kReadFile + yn('N', "y") +
                         fileNamePrompt("DRAVENTO.CNF") + "\x1b[KOTHER\n" + "\x1b[2h" + kNormal +
                         kClear + "Configuration initialized from file OTHER.CNF\n" +
                         "\nCurrent configuration info:\n";
  EXPECT_EQ(screen.substr(0, expected.size()), expected);
  EXPECT_NE(screen.find(kChanges + yn('N', "n") + "\n" + kSave), std::string::npos);
  EXPECT_NE(screen.find("  Limit of  1000 files\n"), std::string::npos);
  EXPECT_NE(screen.find("  Information will be extracted from .ARC files\n"), std::string::npos);
  EXPECT_EQ(f.p->cfg.configFileName, "OTHER.CNF");
  // The tables were allocated for 3000 files and 300 disks, so they were resized on leaving.
  EXPECT_EQ(f.p->cat.maxFiles(), 1000);
  EXPECT_EQ(f.p->cat.maxDisks(), 100);
}

TEST(Dialogue, FileNameQuestionsCompleteTheNameAndEscapeDoesNothing) {
  struct Case {
    const char* keys;
    const char* fileName;  // configFileName afterwards
    const char* tail;      // what the dialogue ends with
  } cases[] = {
      {"\x1b", "DRAVENTO.CNF", "\n*** Command aborted ***\n"},
      {"\r", "DRAVENTO.CNF", "\n"},
      {"b:\r", "B:DRAVENTO.CNF", "\x1b[KB:\n"},
      {"mine\r", "MINE.CNF", "\x1b[KMINE\n"},
  };
  // Escape gives up the save, a bare return takes the name on offer, a drive alone is completed
  // with that name, and a name alone gets .CNF.
  for (const Case& c : cases) {
    Configured f;
    f.os.drive('B');
    f.os.type("n").type("y").type(c.keys);
    setup::configureByDialogue(*f.p);
    std::string screen = f.screen();
    std::string tail = kSave + yn('N', "y") + fileNamePrompt("DRAVENTO.CNF") + c.tail;
    // Only the end is compared: after a save that worked, nothing follows the echoed name.
    EXPECT_EQ(screen.substr(screen.size() - tail.size()), tail) << c.keys;
    EXPECT_EQ(f.p->cfg.configFileName, c.fileName);
    bool saved = std::string(c.keys) != "\x1b";
    std::string path = c.fileName;
    bool onB = path.rfind("B:", 0) == 0;
    // Each drive keeps its own files, so the "B:" is cut off before looking on drive B.
    auto contents = onB ? f.os.drive('B').contents(path.substr(2)) : f.os.host().contents(path);
    EXPECT_EQ(contents.has_value(), saved) << c.keys;
  }
}

TEST(Dialogue, ASaveThatFailsKeepsTheSettingsInMemory) {
  Configured f;
  f.os.host().readOnly = true;
  f.p->cfg.printerWidth = 100;
  // No changes, yes to saving, and the name on offer.
  f.os.type("ny\r");
  setup::configureByDialogue(*f.p);
  std::string screen = f.screen();
  std::string tail = "\aUnable to open DRAVENTO.CNF, configuration info not saved\n";
  EXPECT_EQ(screen.substr(screen.size() - tail.size()), tail);
  EXPECT_EQ(f.p->cfg.printerWidth, 100);
}

TEST(Dialogue, EscapeInANumberQuestionKeepsTheOldValue) {
  Configured f;
  // Escape after the digits 12 drops them; the two returns then answer disks and subdirectories.
  f.os.type("yn").type("aa").type("12\x1b").type("\r\r");
  // The returns keep what is offered from .ARC to the PF keys; then come no to exceptions,
  // colours, further changes and saving.
  f.os.type(std::string(20, '\r')).type("nn").type("nn");
  setup::configureByDialogue(*f.p);
  EXPECT_EQ(f.p->cfg.maxFiles, 3000);
  // The later keys were used up too, so Escape ended one question and not the dialogue.
  EXPECT_EQ(f.os.keysLeft(), 0u);
}

}  // namespace
