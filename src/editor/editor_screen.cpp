/*
 * Writes the comment editor's labels, key help and the two status fields of row 25 through ANSI
 * cursor sequences. The static screen must come first because it clears everything; help and
 * status can then be redrawn singly, as after viewing a file. Nothing is remembered here: the
 * layout comes from the configuration, the rest from the caller.
 */
#include "editor/editor_screen.h"

#include "platform/screen_code.h"
#include "program/program.h"

namespace editor {

namespace {
// In the IBM layout's PF1 to PF10 order; each pair of neighbours shares one help row in either
// layout.
constexpr const char* kFunctionHelp[10] = {
    "- copy comment",         "- delete comment", "- copy category",
    "- delete category",      "- copy both",      "- change search direction",
    "- skip to next",         "- view file",      "- add comment and advance",
    " - return to main menu",
};
using platform::kEraseLine;
}  // namespace

void printStaticScreen(program::Program& p) {
  p.con.puts(platform::kClearScreen);
  p.con.printf("\x1b[1;15HAdd comments menu\n");
  p.con.printf("\nDisk id:             Subdirectory:\nFile name:\n");
  // Line feeds alone place these labels: Copy buffer on row 6, Current file on 9, New comment on
  // 12, category on 13. One more or less would part them from the edit fields.
  p.con.printf("\nCopy buffer:\n\n\nCurrent file:\n\n\nNew comment:\n   category:");
}

void showKeyHelp(program::Program& p) {
  p.con.printfCodes("%s\x1b[15;1H%s\n%s\n", p.con.sgrNormal(), kEraseLine, kEraseLine);
  const bool ibm = p.cfg.ibmPfLayout != 0;
  for (int line = 1; line <= 5; ++line) {
    // IBM: PF1 PF2, PF3 PF4, ...; the other layout: PF1 PF6, PF2 PF7, ...
    int left = ibm ? 2 * line - 1 : line;
    int right = ibm ? 2 * line : line + 5;
    p.con.printfCodes("PF%-2d%-36sPF%-2d%s%s\n", left, kFunctionHelp[2 * line - 2], right,
                      kFunctionHelp[2 * line - 1], kEraseLine);
  }
  p.con.printfCodes("%-40s%s%s\n", "ENTER - comment/category toggle",
                    "INSERT - insert/overtype toggle", kEraseLine);
  p.con.printfCodes("%-40s%s%s\n", "BS - delete character left", "DEL - delete character at cursor",
                    kEraseLine);
  p.con.puts(kEraseLine);
}

void showInsertMode(program::Program& p, bool insertMode, unsigned row, unsigned column,
                    const platform::ScreenCode& colour) {
  // Both texts take 12 columns, so each fully overwrites the other.
  if (insertMode) {
    p.con.printfCodes("\x1b[25;68H%s INSERT  ON %s\x1b[%u;%uH", p.con.sgrStatus(), colour, row,
                      column);
  } else {
    p.con.printfCodes("\x1b[25;68H%s INSERT OFF %s\x1b[%u;%uH", p.con.sgrStatus(), colour, row,
                      column);
  }
}

void showSearchDirection(program::Program& p, int direction, unsigned row, unsigned column,
                         const platform::ScreenCode& colour) {
  if (direction > 0) {
    p.con.printfCodes("%s\x1b[25;45H Searching  forward ", p.con.sgrStatus());
  } else {
    p.con.printfCodes("%s\x1b[25;45H Searching backward ", p.con.sgrStatus());
  }
  p.con.printfCodes("\x1b[%u;%uH%s", row, column, colour);
}

}  // namespace editor
