/*
 * Runs the console routines against a TestPlatform and checks both the answer and the exact bytes
 * written to the screen. Keys are queued first with type() and key(), then the routine under test
 * consumes them. takeScreen() hands over the output since it was last called, so one test can
 * check several exchanges in turn.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include "platform/key_decoder.h"
#include "support/test_platform.h"

namespace {

using platform::TestPlatform;
namespace keys = platform::keys;

// The console keeps a reference to os, so os must be declared before it.
struct ConsoleTest : ::testing::Test {
  TestPlatform os;
  console::Console con{os};
  console::CategoryTable categories{};
  void SetUp() override {
    // Index 6 is letter number 7; 23 is the size of one table entry, its ending zero included.
    std::snprintf(categories[6].data(), 23, "%s", "Games");  // Alt+G
    con.setCategories(&categories);
  }
};

TEST_F(ConsoleTest, ReadInputLineAcceptsOneCharacterLessThanItsSize) {
  os.type("ABCDEFGHIJKL\r");
  // A size of 12 leaves room for 11 characters, so the L rings the bell and is dropped.
  auto text = con.readInputLine(12, true);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "ABCDEFGHIJK");
  EXPECT_EQ(os.takeScreen(), "\x1b[KABCDEFGHIJK\a\n");
}

TEST_F(ConsoleTest, ReadInputLineUpcasesLettersOnlyAndEditsWithBackspace) {
  // The literal is split because a hex escape takes in all hex digits that follow, and "b" is one.
  os.type(
      "a\xe9"
      "b\b1\r");
  auto text = con.readInputLine(20, true);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "A\xe9"
            "1");
  EXPECT_EQ(os.takeScreen(),
            "\x1b[KA\xe9"
            "B\b \b1\n");
}

TEST_F(ConsoleTest, EmptyLineAndEscBothGiveNoStringButOnlyEscAborts) {
  // Backspace on an empty line removes nothing, but the erase code has already been written by
  // then.
  os.type("\b\r");
  EXPECT_FALSE(con.readInputLine(12, true));
  EXPECT_FALSE(con.inputAborted);
  EXPECT_EQ(os.takeScreen(), "\x1b[K\n");

  os.type("AB\x1b");
  EXPECT_FALSE(con.readInputLine(12, true));
  EXPECT_TRUE(con.inputAborted);
  EXPECT_EQ(os.takeScreen(), "\x1b[KAB\n*** Command aborted ***\n");
}

TEST_F(ConsoleTest, ControlCharactersAndCtrlCRingTheBell) {
  // Both keys are refused while the line is still empty, so the erase code comes before each bell
  // and again before the Z.
  os.key(keys::kCtrlC).type("\x01Z\r");
  EXPECT_EQ(*con.readInputLine(12, false), "Z");
  EXPECT_EQ(os.takeScreen(), "\x1b[K\a\x1b[K\a\x1b[KZ\n");
}

TEST_F(ConsoleTest, AltLetterInsertsItsCategoryCutToTheRoomLeft) {
  // The category branch writes its erase code after the text, unlike a typed character, which has
  // it in front.
  os.key(keys::alt('G')).type("\r");
  EXPECT_EQ(*con.readInputLine(20, true), "GAMES");
  EXPECT_EQ(os.takeScreen(), "GAMES\x1b[K\n");

  // Size 10 allows nine characters: seven typed, then "Ga", and the X finds no room.
  os.type("ABCDEFG").key(keys::alt('G')).type("X\r");
  EXPECT_EQ(*con.readInputLine(10, false), "ABCDEFGGa");
  EXPECT_EQ(os.takeScreen(), "\x1b[KABCDEFGGa\x1b[K\a\n");

  // Alt+Q is a letter with an empty category and F1 is no letter; both end at the bell.
  os.key(keys::alt('Q')).key(keys::f(1)).type("\r");
  EXPECT_FALSE(con.readInputLine(10, false));
  EXPECT_EQ(os.takeScreen(), "\a\a\n");
}

// A predefined category from a configuration file may hold control bytes:
// they go into the line as they are and show as their glyphs.
TEST_F(ConsoleTest, AltLetterCategoryWithControlBytesShowsTheirGlyphs) {
  // The 0x1b here is category text, not a key press, so it does not abort the line.
  std::snprintf(categories[16].data(), 23, "%s", "\x1b[2J\x01");  // Alt+Q
  os.key(keys::alt('Q')).type("\r");
  EXPECT_EQ(*con.readInputLine(20, false), "\x1b[2J\x01");
  EXPECT_EQ(os.takeScreen(), "\xe2\x86\x90[2J\xe2\x98\xba\x1b[K\n");
}

// The echo of a yes/no answer: Enter and Backspace act as on DOS, any other
// key shows as a character, so a typed Esc cannot begin a sequence.
TEST_F(ConsoleTest, AskYesNoEchoesControlKeysAsGlyphs) {
  os.key(keys::kEsc).type("[2J\ry");
  EXPECT_TRUE(con.askYesNo(console::DefaultAnswer::None));
  // Five of the six keys are refused, Enter among them because there is no default, and each
  // brings the question back.
  const std::string again = "\nY or N answer required:  \b";
  EXPECT_EQ(os.takeScreen(), " \b\xe2\x86\x90" + again + "[" + again + "2" + again + "J" + again +
                                 "\r" + again + "y\n");
}

TEST(AltLetter, EveryAltLetterTheTerminalSendsFindsItsLetterAndNoOtherKeyDoes) {
  // A terminal sends Alt+letter as Esc and the letter; decodeKey must turn that into a zero low
  // byte with the scan code above it.
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    auto key = platform::decodeKey(std::string("\x1b") + letter, false).key;
    ASSERT_TRUE(key) << letter;
    EXPECT_EQ(*key & 0xFF, 0) << letter;
    EXPECT_EQ(console::altLetter(*key >> 8), letter - 'a' + 1) << letter;
  }
  // 0x0F and 0x33 lie just outside the table, 0x1A to 0x1D and 0x27 to 0x2B are the gaps within
  // it.
  for (int scan : {0x0F, 0x1A, 0x1B, 0x1C, 0x1D, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x33, 0x3B, 0x78}) {
    EXPECT_EQ(console::altLetter(scan), 0) << scan;
  }
}

TEST_F(ConsoleTest, AltLetterRingsTheBellWithoutCategories) {
  con.setCategories(nullptr);
  os.key(keys::alt('G')).type("\r");
  EXPECT_FALSE(con.readInputLine(12, true));
  EXPECT_EQ(os.takeScreen(), "\a\n");
}

TEST_F(ConsoleTest, AskYesNoDefaults) {
  struct Case {
    console::DefaultAnswer def;
    const char* keys;
    bool answer;
    const char* shown;
  } cases[] = {
      {console::DefaultAnswer::Yes, "\r", true, "Y\b\r\n"},
      {console::DefaultAnswer::No, "\r", false, "N\b\r\n"},
      {console::DefaultAnswer::None, "\ry", true, " \b\r\nY or N answer required:  \by\n"},
      {console::DefaultAnswer::None, "xn", false, " \bx\nY or N answer required:  \bn\n"},
  };
  // The expected text is the default letter, a backspace, the echoed key and a newline, with the
  // reminder after each refused key.
  for (const Case& c : cases) {
    os.type(c.keys);
    EXPECT_EQ(con.askYesNo(c.def), c.answer) << c.keys;
    EXPECT_EQ(os.takeScreen(), c.shown) << c.keys;
  }
}

TEST_F(ConsoleTest, AskNumberTakesTheDefaultOrTheLeadingNumber) {
  struct Case {
    const char* keys;
    long value;
    const char* shown;
  } cases[] = {
      {"\r", 80, ": 80      \x1b[8D\n"},
      {"-5\r", -5, ": 80      \x1b[8D\x1b[K-5\n"},
      {"12AB\r", 12, ": 80      \x1b[8D\x1b[K12AB\n"},
      {"abc\r7\r", 7,
       ": 80      \x1b[8D\x1b[KABC\n\aMust enter a number (or just hit return for default)"
       ": 80      \x1b[8D\x1b[K7\n"},
  };
  for (const Case& c : cases) {
    // "abc\r7\r" queues two lines: the first holds no number, so the second answers the repeated
    // question. Letters show in upper case because askNumber reads with upcase set.
    os.type(c.keys);
    EXPECT_EQ(con.askNumber(80), c.value) << c.keys;
    EXPECT_EQ(os.takeScreen(), c.shown) << c.keys;
  }
}

TEST_F(ConsoleTest, PausesEraseTheirPrompt) {
  os.type("x");
  con.waitMenuKey();
  EXPECT_EQ(os.takeScreen(), "Hit any key for main menu...\r\x1b[K");
  // A key without a character ends a pause too.
  os.key(keys::f(1));
  con.waitPrinterReady();
  EXPECT_EQ(os.takeScreen(), "Ready printer, hit any key... \r\x1b[K");
}

TEST_F(ConsoleTest, FatalStopWritesToTheErrorStreamAndEndsWith32767) {
  // On the test platform, ending the program throws ProgramExit, so the status can be checked;
  // reaching FAIL would mean that fatalStop returned.
  try {
    con.fatalStop("Out of memory in %s", "configuration routine");
    FAIL();
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.status, 32767);
  }
  EXPECT_EQ(os.errorText(), "\nABORT:- Out of memory in configuration routine\n");
}

}  // namespace
