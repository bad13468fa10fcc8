/*
 * Fills, shows and edits the category texts tied to Alt+A to Alt+Z. Editing draws the whole table
 * once, then loops: read a key, take the new text, redraw that one field. The changes go to the
 * configuration in memory.
 */
#include "setup/categories.h"

#include "config/text_field.h"
#include "program/program.h"

namespace setup {

namespace {

/// Screen row and column where letter i's category text starts.
int categoryRow(int i) { return 6 + i % 9; }
// Columns of nine letters, 26 screen columns apart: W is 22, so row 6 + 4 = 10 and column 4 + 52 =
// 56.
int categoryColumn(int i) { return 4 + 26 * (i / 9); }

void setDefaults(console::CategoryTable& categories) {
  for (auto& text : categories) text.fill(0);
  const struct {
    char letter;
    const char* text;
  } defaults[] = {{'B', "Business"}, {'G', "Games"}, {'U', "Utilities"}, {'W', "Word Processing"}};
  for (const auto& d : defaults) {
    config::setText(categories[static_cast<size_t>(d.letter - 'A')], d.text);
  }
}

void showCategories(program::Program& p) {
  const platform::ScreenCode h = p.con.sgrHighlight();
  const platform::ScreenCode n = p.con.sgrNormal();
  auto text = [&](int i) { return p.cfg.categories[static_cast<size_t>(i)].data(); };
  p.con.printfCodes(
      "%sTo make changes entered here permanent, select \"O\"\n"
      "from the main menu and save the configuration.\n",
      platform::kClearScreen);
  p.con.printfCodes("\x1b[4;20H%sPredefined categories (with Alt key)%s\n\n", h, n);
  for (int r = 0; r < 8; ++r) {
    p.con.printfCodes("%c: %s%-22s%s %c: %s%-22s%s %c: %s%-22s%s\n", 'A' + r, h, text(r), n,
                      'J' + r, h, text(9 + r), n, 'S' + r, h, text(18 + r), n);
  }
  // The ninth row stands alone because 26 letters leave the third column one short.
  p.con.printfCodes("%c: %s%-22s%s %c: %s%-22s%s\n", 'I', h, text(8), n, 'R', h, text(17), n);
  p.con.printf("\x1b[16;1HHit ALT+key to be changed, or any other to continue: ");
}

}  // namespace

void setUpCategories(program::Program& p) { setDefaults(p.cfg.categories); }

void editCategories(program::Program& p) {
  showCategories(p);
  for (;;) {
    uint16_t key = p.os.readBiosKey();
    // A low byte other than 0 is an ordinary character, which ends the editing.
    if ((key & 0xFF) != 0) return;
    int letter = console::altLetter(key >> 8);
    if (letter == 0) return;
    int i = letter - 1;
    auto& buffer = p.cfg.categories[static_cast<size_t>(i)];
    p.con.printf("\x1b[18;1HEnter string for Alt-%c: ", 'A' + i);
    std::optional<std::string> typed = p.con.readInputLine(23, false);
    // Runs before the abort check, so input without a result empties the text.
    config::setText(buffer, typed.value_or(""));
    if (!typed && p.con.inputAborted) {
      return;
    }
    // Padding to 22 covers a longer old text; the cursor returns to just behind the 53-character
    // prompt.
    p.con.printfCodes("\x1b[%d;%dH%s%-22s%s\x1b[18;1H%s\x1b[16;54H", categoryRow(i),
                      categoryColumn(i), p.con.sgrHighlight(), buffer.data(), p.con.sgrNormal(),
                      platform::kEraseLine);
  }
}

}  // namespace setup
