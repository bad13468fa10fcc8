/*
 * Drives chooseColors with queued keys and checks both the exact screen output and the colour
 * fields left in the record. Each script begins with the answer to the colour question and ends
 * with the ENTER that leaves the chooser. The default fields are attributes 0, 1, 4, foregrounds
 * 7, 7, 0 and backgrounds 0, 0, 7, and the expected values are worked out from these.
 */
#include "setup/color_chooser.h"

#include <gtest/gtest.h>

#include "setup/colors.h"
#include "support/dialogue_text.h"
#include "support/program_fixture.h"

namespace {

using namespace dialogue_text;
using testing_support::ProgramFixture;

// Only the escape strings are passed in; the names are fixed to those of the default colours, so
// this fits the screen before any value has changed.
std::string samples(const char* normal, const char* highlight, const char* status) {
  return std::string("\x1b[8;1H") + normal + "  Normal text  \x1b[0m" + "\x1b[8;20H" +
         "none      \x1b[8;32Hwhite  \x1b[8;44Hblack  " + "\x1b[9;1H" + highlight +
         "  Highlights   \x1b[0m\x1b[9;20Hbold      \x1b[9;32Hwhite  \x1b[9;44Hblack  " +
         "\x1b[10;1H" + status +
         "  Status info  \x1b[0m\x1b[10;20Hinverse   \x1b[10;32Hblack  \x1b[10;44Hwhite  ";
}

TEST(ColorChooser, ShowsTheHelpAndSamplesAndStopsAtEnter) {
  ProgramFixture f;
  f.os.type("n").type("\r");
  setup::chooseColors(*f.p);
  std::string expected = std::string("Do you want color? ") + yn('N', "n") + "\x1b[=2h" + kNormal +
                         kClear + kClear +
                         "Use + and - keys to cycle forward and backward through colors,\n"
                         "SPACE to advance through attributes/foreground/background, tab to\n"
                         "advance to next message type, and ENTER when done.  On most\n"
                         "systems, only some combinations will work.\n"
                         "\x1b[6;20HAttribute   Foreground  Background\n" +
                         samples(kNormal, kHighlight, kStatus) + "\x1b[8;20H";
  EXPECT_EQ(f.screen(), expected);
  EXPECT_EQ(f.p->cfg.colorMode, 0);
}

// Each case states all nine values, so a key that touched a neighbouring field would show up too.
// In the fifth, two spaces reach background, - takes 0 round to 7, and TAB moves to the next type
// in the same column, where + makes 0 into 1.
TEST(ColorChooser, KeysStepThroughValuesColumnsAndTypes) {
  struct Case {
    const char* keys;
    std::array<int16_t, 3> attr, fore, back;
  } cases[] = {
      {"-\r", {4, 1, 4}, {7, 7, 0}, {0, 0, 7}},            // none back to inverse
      {"\t\t+\r", {0, 1, 0}, {7, 7, 0}, {0, 0, 7}},        // inverse on to none
      {" ++++++++\r", {0, 1, 4}, {7, 7, 0}, {0, 0, 7}},    // eight steps come round
      {" +\r", {0, 1, 4}, {0, 7, 0}, {0, 0, 7}},           // white on to black
      {"  -\t+\r", {0, 1, 4}, {7, 7, 0}, {7, 1, 7}},       // background, next type
      {"   +\t\t\t+\r", {2, 1, 4}, {7, 7, 0}, {0, 0, 7}},  // SPACE and TAB wrap round
  };
  for (const Case& c : cases) {
    // A new fixture for each case brings the defaults back; otherwise the changes would add up.
    ProgramFixture f;
    f.os.type("n").type(c.keys);
    setup::chooseColors(*f.p);
    EXPECT_EQ(f.p->cfg.colorAttr, c.attr) << c.keys;
    EXPECT_EQ(f.p->cfg.colorFore, c.fore) << c.keys;
    EXPECT_EQ(f.p->cfg.colorBack, c.back) << c.keys;
  }
}

TEST(ColorChooser, TheCursorFollowsAndChangesShowAtOnce) {
  ProgramFixture f;
  f.os.type("n").type(" \t+\t\t\r");
  setup::chooseColors(*f.p);
  std::string screen = f.screen();
  // Each place is a cursor position followed directly by the start of the next repaint, which
  // shows where the cursor waited for a key. The path is 8;20, then SPACE to 8;32, TAB to 9;32
  // and, after the +, TAB to 10;32.
  for (const char* place : {"\x1b[8;20H\x1b[8;1H", "\x1b[8;32H\x1b[8;1H", "\x1b[9;32H\x1b[8;1H",
                            "\x1b[10;32H\x1b[8;1H"}) {
    EXPECT_NE(screen.find(place), std::string::npos) << place;
  }
  // The + took the foreground of Highlights from white (7) round to black (0), so both the code 30
  // and the name change.
  std::string tail =
      "\x1b[9;1H\x1b[0;1;30;40m  Highlights   \x1b[0m\x1b[9;20Hbold      "
      "\x1b[9;32Hblack  \x1b[9;44Hblack  ";
  EXPECT_NE(screen.find(tail), std::string::npos);
  EXPECT_EQ(screen.substr(screen.size() - 7), "\x1b[8;32H");  // back on Normal text
}

TEST(ColorChooser, OtherKeysRingAndExtendedKeysArriveAsTwo) {
  ProgramFixture f;
  f.os.type("n").type("x").key(platform::keys::f(1)).type("\r");
  setup::chooseColors(*f.p);
  std::string screen = f.screen();
  size_t bells = 0;
  for (char ch : screen) bells += ch == '\a';
  EXPECT_EQ(bells, 3u);  // x, then the 0 and the scan code of F1
  EXPECT_EQ(f.p->cfg.colorAttr, (std::array<int16_t, 3>{0, 1, 4}));
}

// Mode 3 comes out twice, first from the chooser's own sequence and then from buildColors as
// colorMode 1 plus 2. Reading screen() also empties it, so each comparison sees only the output
// since the last one.
TEST(ColorChooser, ColourModeSetsTextModeThreeThenAndInBuildColors) {
  ProgramFixture f;
  f.os.type("y").type("\r");
  setup::chooseColors(*f.p);
  std::string screen = f.screen();
  EXPECT_EQ(screen.rfind("Do you want color? N\by\n\x1b[=3h", 0), 0u);
  EXPECT_EQ(f.p->cfg.colorMode, 1);
  setup::buildColors(*f.p);
  EXPECT_EQ(f.screen(), std::string("\x1b[3h") + kNormal + kClear);

  // The first ENTER accepts the default answer, now Y, and the second leaves the chooser.
  f.os.type("\r").type("\r");  // ENTER keeps colour as the default
  setup::chooseColors(*f.p);
  EXPECT_EQ(f.p->cfg.colorMode, 1);
  EXPECT_EQ(f.screen().rfind("Do you want color? Y\b\r\n\x1b[=3h", 0), 0u);
}

}  // namespace
