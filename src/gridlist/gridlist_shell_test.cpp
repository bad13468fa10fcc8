/*
 * Runs the main menu and the start-up against a ProgramFixture with typed-in keys and compares the
 * screen text exactly, escape sequences included. The loop returns only when a command ends the
 * program, so all menu tests but the first let the keys run out, expect KeysExhausted at the next
 * read and then look at the screen so far. The start-up tests set the date, clock and environment
 * of the fixture's platform before calling startUp, and check the stored start time, the pause and
 * the break handler.
 */
#include "gridlist/gridlist_shell.h"

#include <gtest/gtest.h>

#include "support/catalogue_builder.h"
#include "support/program_fixture.h"

namespace {

using platform::KeysExhausted;

// Printed ahead of the prompt on each round of the loop while expertMode is 0; tests that set it
// to 1 expect the prompt alone.
const char* kMenu =
    "Options: 1,2,...,9 - \x1b[0;1;37;40m1-9\x1b[0;0;37;40m column printing\n"
    "         B - multi-column list of files not \x1b[0;1;37;40mB\x1b[0;0;37;40macked up\n"
    "         D - \x1b[0;1;37;40mD\x1b[0;0;37;40misplay statistics\n"
    "         G - \x1b[0;1;37;40mG\x1b[0;0;37;40met a database from disk\n"
    "         O - change c\x1b[0;1;37;40mO\x1b[0;0;37;40mnfiguration info\n"
    "         Q - \x1b[0;1;37;40mQ\x1b[0;0;37;40muit\n"
    "         X - toggle e\x1b[0;1;37;40mX\x1b[0;0;37;40mpert mode (don't print this menu)\n";

const char* kPrompt = "Enter option 1-9,B,D,G,O,Q,X: ";

// The lower-case q works because 0x71 & 0xDF is 0x51, 'Q'. Enter then takes the default answer,
// Yes.
TEST(GridlistMenu, QuitWithEnterEndsTheLoopAndRestoresTheBreakHandler) {
  testing_support::ProgramFixture f;
  // mainLoop installs no handler itself; without this line the null check at the end would hold
  // from the start.
  f.os.installBreakHandler(&f.p->breakFlag);
  f.os.type("q\r");
  gridlist::mainLoop(*f.p);
  EXPECT_EQ(f.screen(), std::string("\n") + kMenu + kPrompt + "q\n\nReturn to DOS (Y/N)? Y\b\r\n");
  EXPECT_EQ(f.os.breakTarget, nullptr);
}

// A No makes runCommand return true, so the prompt comes again. Unsaved files add no question of
// their own.
TEST(GridlistMenu, QuitAnsweredNoGoesOnEvenWithUnsavedFiles) {
  testing_support::ProgramFixture f;
  f.p->cat.unsaved = true;
  testing_support::addBlankFiles(f.p->cat, 1);
  f.p->cfg.expertMode = 1;
  f.os.type("Qn");
  EXPECT_THROW(gridlist::mainLoop(*f.p), KeysExhausted);
  EXPECT_EQ(f.screen(),
            std::string("\n") + kPrompt + "Q\n\nReturn to DOS (Y/N)? Y\bn\n\n" + kPrompt);
}

// The digits 1 to 9 and B need files and are refused before their function runs, so B does not
// even ask for a column count. '0' gives 0x30 & 0xDF = 16, one below the key of '1', and finds no
// command.
TEST(GridlistMenu, KeysWithoutFilesOrWithoutMeaning) {
  struct Case {
    const char* keys;
    const char* shown;
  } cases[] = {
      {"3", "3\n\aNo files in database!\n"},
      {"9", "9\n\aNo files in database!\n"},
      {"1", "1\n\aNo files in database!\n"},
      {"b", "b\n\aNo files in database!\n"},
      {"0", "0\n\n\aWhat?\n"},
      {"Z", "Z\n\n\aWhat?\n"},
      {":", ":\n\n\aWhat?\n"},  // ':' & 0xDF is code 26, past the digits
  };
  for (const Case& c : cases) {
    testing_support::ProgramFixture f;
    f.p->cfg.expertMode = 1;
    f.os.type(c.keys);
    EXPECT_THROW(gridlist::mainLoop(*f.p), KeysExhausted);
    EXPECT_EQ(f.screen(), std::string("\n") + kPrompt + c.shown + "\n" + kPrompt) << c.keys;
  }
}

// The one file lets B past the check for files, so that its question is reached. The 2 in the
// field is the default given to askNumber, and after Esc no list is started.
TEST(GridlistMenu, EscAtTheColumnCountGoesBackToTheMenu) {
  testing_support::ProgramFixture f;
  f.p->cfg.expertMode = 1;
  testing_support::addBlankFiles(f.p->cat, 1);
  f.os.type("b\x1b");
  EXPECT_THROW(gridlist::mainLoop(*f.p), KeysExhausted);
  EXPECT_EQ(f.screen(), std::string("\n") + kPrompt + "b\n" +
                            "How many columns? : 2       \x1b[8D\n*** Command aborted ***\n" +
                            "\n" + kPrompt);
}

// Both cases of the letter give the same key. The first press hides the menu on the next round,
// the second brings it back.
TEST(GridlistMenu, ExpertModeTogglesTheMenu) {
  testing_support::ProgramFixture f;
  f.os.type("xX");
  EXPECT_THROW(gridlist::mainLoop(*f.p), KeysExhausted);
  EXPECT_EQ(f.screen(), std::string("\n") + kMenu + kPrompt + "x\n" + "\n" + kPrompt + "X\n" +
                            "\n" + kMenu + kPrompt);
}

TEST(GridlistMenu, StatisticsShowCountsMaximaAndCore) {
  testing_support::ProgramFixture f;
  f.p->cfg.expertMode = 1;
  testing_support::addBlankFiles(f.p->cat, 12);
  testing_support::addBlankVolumes(f.p->cat, 2);
  f.os.memory = 123456;
  f.os.type("d");
  EXPECT_THROW(gridlist::mainLoop(*f.p), KeysExhausted);
  EXPECT_EQ(f.screen(), std::string("\n") + kPrompt + "d\n" +
                            "\n        12  files          (1000 max)\n"
                            "         1  subdirectories (200 max)\n"
                            "         2  disks          (100 max)\n"
                            "    123456  bytes of (contiguous) core remaining.\n" +
                            "\n" + kPrompt);
}

// Esc answers the file name prompt, so the flag is checked without a database having been read.
TEST(GridlistMenu, GClearsUnsavedBeforeLoading) {
  testing_support::ProgramFixture f;
  f.p->cfg.expertMode = 1;
  f.p->cat.unsaved = true;
  f.os.type("g").key(platform::keys::kEsc);
  EXPECT_THROW(gridlist::mainLoop(*f.p), KeysExhausted);
  EXPECT_FALSE(f.p->cat.unsaved);
  EXPECT_NE(f.screen().find("Name of input file"), std::string::npos);
}

// The clock moves half a second with each reading and starts on a full minute, so the second
// stored equals the number of changes waited for: 1 with DRVOCNF set, else 3.
TEST(GridlistStartUp, PauseCountsSecondChangesAndSetsTheStartClock) {
  struct Case {
    bool drvocnf;
    uint8_t second;  // of the start time, the clock starting at 12:00:00.00
  } cases[] = {
      {true, 1},   // readings 00.00, 00.50, 01.00: two different seconds
      {false, 3},  // ... 01.50, 02.00, 02.50, 03.00: four
  };
  for (const Case& c : cases) {
    testing_support::ProgramFixture f;
    if (c.drvocnf) f.os.env["DRVOCNF"] = "MY.CNF";
    f.os.date = {1987, 3, 14};
    // The keys may run out in the configuration or not; what is checked below is set before
    // configureAtStartUp is called.
    f.os.type(std::string(40, '\x1b'));  // whatever the configuration asks
    try {
      gridlist::startUp(*f.p);
    } catch (const KeysExhausted&) {
    }
    std::string screen = f.screen();
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // screen begins.
    EXPECT_EQ(
        screen.rfind("\x1b[H\x1b[2JGRIDLIST - DRAVENTO custom print utility version 1.0 \n", 0), 0u)
        << screen;
    EXPECT_EQ(f.p->start.hour, 12);
    EXPECT_EQ(f.p->start.minute, 0);
    EXPECT_EQ(f.p->start.second, c.second) << c.drvocnf;
    EXPECT_EQ(f.p->start.day, 14);
    EXPECT_EQ(f.p->start.month, 3);
    EXPECT_EQ(f.p->start.year, 1987);
    EXPECT_EQ(f.os.breakTarget, &f.p->breakFlag);
  }
}

// At a hundredth of a second per reading, polling would take about a hundred readings for each
// change. One wait per change and one reading more than waits show that it sleeps: 1 and 2, or 3
// and 4.
TEST(GridlistStartUp, ThePauseSleepsInsteadOfReadingTheClockOverAndOver) {
  for (bool drvocnf : {true, false}) {
    testing_support::ProgramFixture f;
    if (drvocnf) f.os.env["DRVOCNF"] = "MY.CNF";
    f.os.tickHundredths = 1;
    f.os.type(std::string(40, '\x1b'));
    try {
      gridlist::startUp(*f.p);
    } catch (const KeysExhausted&) {
    }
    EXPECT_EQ(f.p->start.second, drvocnf ? 1 : 3);
    EXPECT_EQ(f.os.secondWaits, drvocnf ? 1 : 3);
    EXPECT_EQ(f.os.clockReadings, drvocnf ? 2 : 4);
  }
}

// Enter takes the default No, and startUp returns before it installs the break handler, hence the
// null target.
TEST(GridlistStartUp, DateBefore1986AsksAndNoEndsAtOnce) {
  testing_support::ProgramFixture f;
  f.os.env["DRVOCNF"] = "X";
  f.os.date = {1985, 12, 31};
  f.os.type("\r");
  EXPECT_FALSE(gridlist::startUp(*f.p));
  EXPECT_EQ(f.screen(),
            "\x1b[H\x1b[2JGRIDLIST - DRAVENTO custom print utility version 1.0 \n"
            "You have not initialized the date properly.  The incorrect\n"
            "date will be printed in the title if you print the database.\n"
            "\n\aDo you want to continue (Y/N)? N\b\r\n");
  EXPECT_EQ(f.os.breakTarget, nullptr);
}

// 1986 is the first year accepted, so its first day is the edge of the rule.
TEST(GridlistStartUp, The1986DateNeedsNoQuestion) {
  testing_support::ProgramFixture f;
  f.os.env["DRVOCNF"] = "X";
  f.os.date = {1986, 1, 1};
  f.os.type(std::string(40, '\x1b'));
  try {
    gridlist::startUp(*f.p);
  } catch (const KeysExhausted&) {
  }
  EXPECT_EQ(f.screen().find("initialized"), std::string::npos);
}

}  // namespace
