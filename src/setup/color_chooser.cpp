/*
 * Sets the text mode, then runs a loop that paints three sample lines, places the cursor on one
 * value and acts on one key. The pair of type and column picks the value, and valueAt turns it
 * into a reference into the configuration record, so + and - change the record at once. ENTER is
 * the only way out, and no earlier values are kept to go back to.
 */
#include "setup/color_chooser.h"

#include "platform/screen_code.h"
#include "program/program.h"
#include "setup/colors.h"

namespace setup {

namespace {

using platform::kBell;
using platform::kClearScreen;

// The numbers fill in attribute, foreground 30 to 37 and background 40 to 47. The names are padded
// to 10 and 7 columns, the lengths of "underscore" and "magenta", so a shorter name covers the one
// before it.
const char* const kSampleLines[3] = {
    "\x1b[8;1H\x1b[0;%u;3%u;4%um  Normal text  \x1b[0m\x1b[8;20H%-10s\x1b[8;32H%-7s\x1b[8;44H%-7s",
    "\x1b[9;1H\x1b[0;%u;3%u;4%um  Highlights   \x1b[0m\x1b[9;20H%-10s\x1b[9;32H%-7s\x1b[9;44H%-7s",
    ("\x1b[10;1H\x1b[0;%u;3%u;4%um  Status info  "
     "\x1b[0m\x1b[10;20H%-10s\x1b[10;32H%-7s\x1b[10;44H%-7s"),
};

/// The value under the chooser's cursor.
int16_t& valueAt(config::ConfigRecord& cfg, int type, int column) {
  auto& field = column == 0 ? cfg.colorAttr : column == 1 ? cfg.colorFore : cfg.colorBack;
  return field[static_cast<size_t>(type)];
}

int16_t highestOf(int column) { return column == 0 ? config::kMaxAttribute : config::kMaxColor; }

/// Keeps a value that came from outside within its column's range.
int16_t inRange(int16_t value, int column) {
  // An outside value becomes 0 rather than the nearest limit. printSamples needs this because it
  // uses the results as table indexes; the record itself is left alone.
  return value >= 0 && value <= highestOf(column) ? value : 0;
}

void printSamples(program::Program& p) {
  config::ConfigRecord& c = p.cfg;
  for (size_t t = 0; t < 3; ++t) {
    int16_t attr = inRange(c.colorAttr[t], 0);
    int16_t fore = inRange(c.colorFore[t], 1);
    int16_t back = inRange(c.colorBack[t], 2);
    p.con.printf(kSampleLines[t], kAttributeCodes[attr], static_cast<unsigned>(fore),
                 static_cast<unsigned>(back), kAttributeNames[attr], kColorNames[fore],
                 kColorNames[back]);
  }
}

}  // namespace

void chooseColors(program::Program& p) {
  p.con.printf("Do you want color? ");
  p.cfg.colorMode = p.con.askYesNo(console::defaultAnswerFor(p.cfg.colorMode != 0)) ? 1 : 0;
  if (p.cfg.colorMode) {
    p.con.printfCodes("\x1b[=3h%s%s", p.con.sgrNormal(), kClearScreen);
  } else {
    p.con.printfCodes("\x1b[=2h%s%s", p.con.sgrNormal(), kClearScreen);
  }
  p.con.printfCodes("%sUse + and - keys to cycle forward and backward through colors,\n",
                    kClearScreen);
  p.con.printf("SPACE to advance through attributes/foreground/background, tab to\n");
  p.con.printf("advance to next message type, and ENTER when done.  On most\n");
  p.con.printf("systems, only some combinations will work.\n");
  p.con.printf("\x1b[6;20HAttribute   Foreground  Background\n");

  int type = 0;
  int column = 0;
  for (;;) {
    printSamples(p);
    // These positions must match kSampleLines: type 1 with column 2 gives row 9, column 44.
    p.con.printf("\x1b[%u;%uH", static_cast<unsigned>(type + 8),
                 static_cast<unsigned>(20 + 12 * column));
    int key = p.os.readKeyNoEcho();
    int16_t& value = valueAt(p.cfg, type, column);
    switch (key) {
      case 13:
        return;
      case 9:
        type = (type + 1) % 3;
        break;
      case ' ':
        column = (column + 1) % 3;
        break;
      case '+':
        // Both ends wrap: + on white (7) gives black (0), and - on black gives white.
        value = value >= highestOf(column) ? 0 : static_cast<int16_t>(value + 1);
        break;
      case '-':
        value = value <= 0 ? highestOf(column) : static_cast<int16_t>(value - 1);
        break;
      default:
        p.con.printfCodes("%c", kBell);
        break;
    }
  }
}

}  // namespace setup
