/*
 * Runs the category dialogue with keys queued on the fixture's os, then compares the printed bytes
 * and the stored texts with the expected ones. WithDefaults has setUpCategories fill in the four
 * start-up texts before a test queues its keys. Expected output is pieced together from
 * defaultScreen, for the whole E screen, and redraw, for one changed entry.
 */
#include "setup/categories.h"

#include <gtest/gtest.h>

#include "support/dialogue_text.h"
#include "support/program_fixture.h"

namespace {

using namespace dialogue_text;
using platform::keys::alt;
using testing_support::ProgramFixture;

// A cell is 25 columns wide: three for letter, colon and space, then 22 for the padded text. With
// one space between cells, the texts start in columns 4, 30 and 56.
std::string entry(char letter, const std::string& text) {
  std::string padded = text;
  padded.resize(22, ' ');
  return std::string(1, letter) + ": " + kHighlight + padded + kNormal;
}

/// The E screen with the default categories.
std::string defaultScreen() {
  auto text = [](char letter) -> std::string {
    switch (letter) {
      case 'B':
        return "Business";
      case 'G':
        return "Games";
      case 'U':
        return "Utilities";
      case 'W':
        return "Word Processing";
      default:
        return "";
    }
  };
  std::string s = std::string(kClear) +
                  "To make changes entered here permanent, select \"O\"\n"
                  "from the main menu and save the configuration.\n"
                  "\x1b[4;20H" +
                  kHighlight + "Predefined categories (with Alt key)" + kNormal + "\n\n";
  for (char r = 0; r < 8; ++r) {
    s += entry('A' + r, text('A' + r)) + " " + entry('J' + r, text('J' + r)) + " " +
         entry('S' + r, text('S' + r)) + "\n";
  }
  s += entry('I', "") + " " + entry('R', "") + "\n";
  s += "\x1b[16;1HHit ALT+key to be changed, or any other to continue: ";
  return s;
}

// Padding to 22 lets a short text wipe out a longer one under it. Row 18, where the text was
// typed, is then cleared, and the cursor returns to row 16, column 54, just after the 53
// characters of the prompt.
std::string redraw(int row, int column, const std::string& text) {
  std::string padded = text;
  padded.resize(22, ' ');
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H" + kHighlight + padded +
         kNormal + "\x1b[18;1H\x1b[K\x1b[16;54H";
}

struct WithDefaults : ProgramFixture {
  WithDefaults() { setup::setUpCategories(*p); }
};

TEST(Categories, StartUpSetsTheFourDefaults) {
  WithDefaults f;
  const auto& c = f.p->cfg.categories;
  EXPECT_STREQ(c['B' - 'A'].data(), "Business");
  EXPECT_STREQ(c['G' - 'A'].data(), "Games");
  EXPECT_STREQ(c['U' - 'A'].data(), "Utilities");
  EXPECT_STREQ(c['W' - 'A'].data(), "Word Processing");
  int set = 0;
  for (const auto& text : c) set += text[0] != 0;
  EXPECT_EQ(set, 4);
  EXPECT_EQ(f.screen(), "");
}

TEST(Categories, TheEScreenShowsAllTwentySixAndAnyKeyLeaves) {
  for (uint16_t key : {uint16_t('x'), platform::keys::kEnter, platform::keys::kEsc,
                       platform::keys::f(1), uint16_t(0x1A00), uint16_t(0x2B00)}) {
    WithDefaults f;
    // The z must still be queued afterwards, which shows that a single key ended the dialogue.
    f.os.key(key).type("z");
    setup::editCategories(*f.p);
    EXPECT_EQ(f.screen(), defaultScreen()) << key;
    EXPECT_EQ(f.os.keysLeft(), 1u);
  }
}

TEST(Categories, AltLetterChangesTheTextAndRedrawsItInPlace) {
  WithDefaults f;
  f.os.key(alt('B')).type("Spreadsheets\r");
  f.os.key(alt('J')).type("Jokes\r");
  f.os.key(alt('Z')).type("Zip files\r");
  f.os.type("q");
  setup::editCategories(*f.p);
  // B is in the second row of the first column, hence row 7, column 4. J opens the second column
  // at 6, 30 and Z closes the third at 13, 56.
  EXPECT_EQ(f.screen(),
            defaultScreen() + "\x1b[18;1HEnter string for Alt-B: \x1b[KSpreadsheets\n" +
                redraw(7, 4, "Spreadsheets") + "\x1b[18;1HEnter string for Alt-J: \x1b[KJokes\n" +
                redraw(6, 30, "Jokes") + "\x1b[18;1HEnter string for Alt-Z: \x1b[KZip files\n" +
                redraw(13, 56, "Zip files"));
  EXPECT_STREQ(f.p->cfg.categories[1].data(), "Spreadsheets");

  // Every later line input inserts the new text.
  f.os.key(alt('B')).type("\r");
  EXPECT_EQ(f.p->con.readInputLine(30, true), "SPREADSHEETS");
}

TEST(Categories, AnEmptyLineEmptiesAndEscapeEmptiesAndLeaves) {
  WithDefaults f;
  f.os.key(alt('G')).type("\r");
  // ESC discards the two letters, empties B and ends the dialogue without a redraw, so the keys
  // queued for U are never taken.
  f.os.key(alt('B')).type("Bu\x1b");
  f.os.key(alt('U')).type("never read\r");
  setup::editCategories(*f.p);
  std::string screen = f.screen();
  EXPECT_EQ(screen, defaultScreen() + "\x1b[18;1HEnter string for Alt-G: \n" + redraw(12, 4, "") +
                        "\x1b[18;1HEnter string for Alt-B: \x1b[KBu\n*** Command aborted ***\n");
  EXPECT_STREQ(f.p->cfg.categories['G' - 'A'].data(), "");
  EXPECT_STREQ(f.p->cfg.categories['B' - 'A'].data(), "");
  EXPECT_STREQ(f.p->cfg.categories['U' - 'A'].data(), "Utilities");
}

TEST(Categories, TwentyTwoCharactersFitAndTheTwentyThirdRings) {
  WithDefaults f;
  // Of the 24 letters typed, a to v fill the 22 places; W and X are dropped, each with one ring.
  f.os.key(alt('A')).type("abcdefghijklmnopqrstuvWX\r").type(".");
  setup::editCategories(*f.p);
  EXPECT_STREQ(f.p->cfg.categories[0].data(), "abcdefghijklmnopqrstuv");
  EXPECT_NE(f.screen().find("abcdefghijklmnopqrstuv\a\a\n"), std::string::npos);
}

}  // namespace
