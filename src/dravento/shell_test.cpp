/*
 * Types keys at a simulated platform and compares the screen, escape codes and backspaces
 * included, with the expected text. The main loop tests drive a ProgramFixture, while the start-up
 * tests set date, time and environment on a TestPlatform before they call startUp. When the typed
 * keys run out, the platform throws KeysExhausted, so that exception shows a loop still running,
 * and a plain return from mainLoop shows that the program quit. A default answer appears as its
 * letter and a backspace, then whatever the user typed over it.
 */
#include "dravento/shell.h"

#include <gtest/gtest.h>

#include "setup/config_file.h"
#include "support/catalogue_builder.h"
#include "support/program_fixture.h"

namespace {

using platform::KeysExhausted;

// The escape sequences switch to bright and back to normal white on black around the command
// letter. H has no entry, so the key table further down expects "What?" for it.
const char* kMenu =
    "Options: A - \x1b[0;1;37;40mA\x1b[0;0;37;40mdd disks to database\n"
    "         B - list files not \x1b[0;1;37;40mB\x1b[0;0;37;40macked up\n"
    "         C - add or modify \x1b[0;1;37;40mC\x1b[0;0;37;40momments for files\n"
    "         D - \x1b[0;1;37;40mD\x1b[0;0;37;40misplay statistics\n"
    "         E - change pr\x1b[0;1;37;40mE\x1b[0;0;37;40mdefined categories\n"
    "         F - \x1b[0;1;37;40mF\x1b[0;0;37;40mind a file in the database\n"
    "         G - \x1b[0;1;37;40mG\x1b[0;0;37;40met a database from disk\n"
    "         I - change \x1b[0;1;37;40mI\x1b[0;0;37;40mndexing disk drive\n"
    "         L - \x1b[0;1;37;40mL\x1b[0;0;37;40mabel a disk on drive A\n"
    "         N - re\x1b[0;1;37;40mN\x1b[0;0;37;40mame a disk in the database\n"
    "         O - change c\x1b[0;1;37;40mO\x1b[0;0;37;40mnfiguration info\n"
    "         P - \x1b[0;1;37;40mP\x1b[0;0;37;40mrint (and sort)\n"
    "         Q - \x1b[0;1;37;40mQ\x1b[0;0;37;40muit\n"
    "         R - \x1b[0;1;37;40mR\x1b[0;0;37;40memove disk from database\n"
    "         S - \x1b[0;1;37;40mS\x1b[0;0;37;40mort without printing (sets order for adding "
    "comments)\n"
    "         V - List \x1b[0;1;37;40mV\x1b[0;0;37;40molumes in database\n"
    "         W - \x1b[0;1;37;40mW\x1b[0;0;37;40mrite database to disk\n"
    "         X - toggle e\x1b[0;1;37;40mX\x1b[0;0;37;40mpert mode (don't print this menu)\n";

// Ends without a newline because the echo of the chosen key follows on the same line.
const char* kPrompt = "Enter option A,B,C,D,E,F,G,I,L,N,O,P,Q,R,S,V,W,X: ";

// The mask 0xDF clears bit 0x20, so 'q' (0x71) runs and echoes as 'Q' (0x51). With nothing unsaved
// the default answer is Y, and Enter accepts it.
TEST(MainLoop, QuitWithEnterWhenNothingIsUnsaved) {
  testing_support::ProgramFixture f;
  f.os.type("q\r");
  dravento::mainLoop(*f.p);
  EXPECT_EQ(f.screen(), std::string("\n") + kMenu + kPrompt + "Q\n\nReturn to DOS (Y/N)? Y\b\r\n");
}

// Unsaved files turn the default to N, so the same Enter now keeps the program running. The second
// prompt in the expected text shows that the loop went round again.
TEST(MainLoop, QuitWarnsAboutUnsavedFilesAndEnterMeansNo) {
  testing_support::ProgramFixture f;
  f.p->cat.unsaved = true;
  testing_support::addBlankFiles(f.p->cat, 1);
  f.p->cfg.expertMode = 1;
  f.os.type("Q\r");
  EXPECT_THROW(dravento::mainLoop(*f.p), KeysExhausted);
  EXPECT_EQ(f.screen(), std::string("\n") + kPrompt +
                            "Q\n\aWarning: in core data has not been saved to disk\n"
                            "\nReturn to DOS (Y/N)? N\b\r\n\n" +
                            kPrompt);
}

// The mask also folds digits and punctuation onto control codes: '1' (0x31) becomes 0x11, shown as
// ^Q, '6' becomes ^V, '&' becomes ^F and a space becomes 0, shown as ^@. ^Q, ^V and ^F run
// commands, whereas ^A is refused although A is a valid option.
TEST(MainLoop, MaskedKeysReachTheHiddenCommandsAndEchoAsControlKeys) {
  struct Case {
    const char* keys;
    const char* shown;
  } cases[] = {
      {"1", "^Q\n"},
      {"6", "^V\n\aNo disks in database!\n"},
      {"&", "^F\n\aNo files in database!\n"},
      {"!", "^A\n\n\aWhat?\n"},
      {"x", "X\n"},
      {"h", "H\n\n\aWhat?\n"},
      {" ", "^@\n\n\aWhat?\n"},
      {"b", "B\n\aNo files in database!\n"},
      {"c", "C\n\aNo files in database!\n"},
      {"f", "F\n\aNo files in database!\n"},
      {"p", "P\n\aNo files in database!\n"},
      {"s", "S\n\aNo files in database!\n"},
      {"w", "W\n\aNo files in database!\n"},
      {"n", "N\n\aNo disks in database!\n"},
      {"r", "R\n\aNo disks in database!\n"},
      {"v", "V\n\aNo disks in database!\n"},
  };
  for (const Case& c : cases) {
    testing_support::ProgramFixture f;
    f.p->cfg.expertMode = 1;
    f.os.type(c.keys);
    // ^Q with nothing unsaved quits without a question, so this is the one case that returns
    // instead of running out of keys.
    if (std::string(c.keys) == "1") {
      dravento::mainLoop(*f.p);
    } else {
      EXPECT_THROW(dravento::mainLoop(*f.p), KeysExhausted);
    }
    // Just the beginning is compared, because the loop goes on to print the next round, which
    // after "x" includes the menu.
    std::string expected = std::string("\n") + kPrompt + c.shown;
    EXPECT_EQ(f.screen().substr(0, expected.size()), expected) << c.keys;
  }
}

// The unsaved flag counts only when the catalogue holds files: with 0 files ^Q leaves silently and
// Q still offers Y. The volume added in each case shows that volumes alone do not bring up the
// warning. With 3 files ^Q does ask, and the typed y replaces the default N.
TEST(MainLoop, QuitCommandsWarnOnlyAboutUnsavedFiles) {
  struct Case {
    const char* keys;
    bool unsaved;
    uint16_t files;
    const char* shown;
  } cases[] = {
      {"1", true, 0, "^Q\n"},
      {"1y", true, 3,
       "^Q\n\aWarning: in core data has not been saved to disk\n\nReturn to DOS (Y/N)? N\by\n"},
      {"q\r", true, 0, "Q\n\nReturn to DOS (Y/N)? Y\b\r\n"},
  };
  for (const Case& c : cases) {
    testing_support::ProgramFixture f;
    f.p->cfg.expertMode = 1;
    f.p->cat.unsaved = c.unsaved;
    testing_support::addBlankFiles(f.p->cat, c.files);
    testing_support::addBlankVolumes(f.p->cat, 1);
    f.os.type(c.keys);
    dravento::mainLoop(*f.p);
    EXPECT_EQ(f.screen(), std::string("\n") + kPrompt + c.shown) << c.keys;
    // No key may be left over, which proves that a question was asked exactly where an answer was
    // supplied.
    EXPECT_EQ(f.os.keysLeft(), 0u) << c.keys;
  }
}

TEST(MainLoop, AKeyWithoutACharacterArrivesAsZeroThenItsScanCodeAndCtrlCOnlySetsTheBreakFlag) {
  testing_support::ProgramFixture f;
  f.p->cfg.expertMode = 1;
  // These tests skip startUp, which otherwise installs the handler, so the flag has to be
  // connected here.
  f.os.installBreakHandler(&f.p->breakFlag);
  f.os.key(platform::keys::kCtrlC).key(platform::keys::f(1));
  EXPECT_THROW(dravento::mainLoop(*f.p), KeysExhausted);
  // Ctrl-C leaves no trace on the screen: the first echo after the prompt already belongs to F1,
  // whose two codes are taken as two separate commands.
  EXPECT_TRUE(f.p->breakFlag);
  // F1 is 0 and then scan code 0x3B (';'), which the mask turns into Esc.
  EXPECT_EQ(f.screen(), std::string("\n") + kPrompt + "^@\n\n\aWhat?\n\n" + kPrompt +
                            "^[\n\n\aWhat?\n\n" + kPrompt);
}

// The first x turns expert mode on and the second turns it off, so the menu appears in rounds one
// and three, while the memory warning appears in all three.
TEST(MainLoop, ExpertModeTogglesTheMenuAndLowCoreWarnsEvenThen) {
  testing_support::ProgramFixture f;
  f.os.memory = 4000;
  f.os.type("xx");
  EXPECT_THROW(dravento::mainLoop(*f.p), KeysExhausted);
  std::string warn = "\x1b[0;1;37;40mWarning, only 4000 bytes of core left\x1b[0;0;37;40m\n";
  EXPECT_EQ(f.screen(), std::string("\n") + kMenu + warn + kPrompt + "X\n\n" + warn + kPrompt +
                            "X\n\n" + kMenu + warn + kPrompt);
}

// The single n is the whole input: a startUp that carried on to a further question would run out
// of keys and throw.
TEST(StartUp, DateBefore1987WarnsAndNoEndsAtOnce) {
  platform::TestPlatform os;
  os.date = {1986, 5, 1};
  os.type("n");
  program::Program p(os);
  EXPECT_FALSE(dravento::startUp(p));
  EXPECT_EQ(os.takeScreen(),
            "\x1b[H\x1b[2JDRAVENTO disk indexing program version 3.1 - Jan. 6, 1987\n"
            "You have not initialized the date properly.  This will mess up the\n"
            "date indexed field if you add a new disk to the database, as well\n"
            "as giving an incorrect creation date for any volume labels written.\n"
            "\n\aDo you want to continue (Y/N)? N\bn\n");
}

// The last day of 1986 still brings the warning. Enter then accepts the default Y for the
// instructions, and the early date is stored in the start clock unchanged.
TEST(StartUp, EarlyDateMayBeKeptAndWithoutDrvocnfTheInstructionsAreOffered) {
  platform::TestPlatform os;
  os.date = {1986, 12, 31};
  os.type("y\rxnn");  // go on, instructions, any key, then the configuration dialogue
  program::Program p(os);
  ASSERT_TRUE(dravento::startUp(p));
  EXPECT_EQ(p.start.year, 1986);
  EXPECT_EQ(p.start.month, 12);
  EXPECT_EQ(p.start.day, 31);
  std::string expected =
      "\x1b[H\x1b[2JDRAVENTO disk indexing program version 3.1 - Jan. 6, 1987\n"
      "You have not initialized the date properly.  This will mess up the\n"
      "date indexed field if you add a new disk to the database, as well\n"
      "as giving an incorrect creation date for any volume labels written.\n"
      "\n\aDo you want to continue (Y/N)? N\by\n"
      "Do you want instructions (Y/N)? Y\b\r\n"
      "\x1b[H\x1b[2J"
      "The skimpy help screen which used to be displayed here has been replaced\n"
      "by separate documentation and tips files.  Please refer to the DOC file\n"
      "for detailed instructions, including a way to supress this message.\n"
      "Hit any key to continue..."
      "\x1b[H\x1b[2J";
  // The configuration dialogue prints after this text, so the comparison stops at the expected
  // length.
  EXPECT_EQ(os.takeScreen().substr(0, expected.size()), expected);
}

// From 9:59:59.40 the next full second is 10:00:00, so the carry has to run through minutes and
// hours. Setting DRVOCNF suppresses the instructions offer, which leaves both n keys for the
// configuration dialogue.
TEST(StartUp, StartClockIsTheBeginningOfTheNextSecond) {
  platform::TestPlatform os;
  os.time = {9, 59, 59, 40};
  os.env["DRVOCNF"] = "X.CNF";
  os.type("nn");  // no configuration file: no changes, no saving
  program::Program p(os);
  ASSERT_TRUE(dravento::startUp(p));
  EXPECT_EQ(p.start.hour, 10);
  EXPECT_EQ(p.start.minute, 0);
  EXPECT_EQ(p.start.second, 0);
  EXPECT_EQ(p.start.year, 1987);
  EXPECT_EQ(os.breakTarget, &p.breakFlag);
}

// Polling the clock could reach the same start time, so the counts are what matter here: one wait
// and two clock readings.
TEST(StartUp, TheWaitSleepsInsteadOfReadingTheClockOverAndOver) {
  platform::TestPlatform os;
  os.time = {9, 59, 59, 0};
  os.tickHundredths = 1;
  os.env["DRVOCNF"] = "X.CNF";
  os.type("nn");
  program::Program p(os);
  ASSERT_TRUE(dravento::startUp(p));
  EXPECT_EQ(p.start.hour, 10);
  EXPECT_EQ(p.start.second, 0);
  EXPECT_EQ(os.secondWaits, 1);
  EXPECT_EQ(os.clockReadings, 2);
}

}  // namespace
