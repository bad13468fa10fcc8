/*
 * Changes a field's text in memory first and then repaints the part of the screen row that moved,
 * using escape sequences to put the cursor back. Deleting closes the gap and redraws from the
 * cursor; typing draws the new text and advances the index last. The word functions just compute a
 * new index.
 */
#include "editor/line_editing.h"

#include <cstring>
#include <string_view>

namespace editor {

namespace {
int length(const char* text) { return static_cast<int>(std::strlen(text)); }

/// Rewrites the field from the cursor on, one blank over the character that
/// moved in, and puts the cursor back.
void redrawFromCursor(console::Console& con, const ActiveField& f) {
  con.printf("\x1b[%u;%uH%s \x1b[%u;%uH", f.row, f.column(), f.text + f.cursor, f.row, f.column());
}

void removeAt(char* text, int pos) {
  // The length counted from pos equals the characters after it plus the terminator: in ABCD with
  // pos 1, three bytes move.
  std::memmove(text + pos, text + pos + 1, std::strlen(text + pos));
}
}  // namespace

void insertCharacter(char* text, char ch, int pos, int capacity) {
  // Works from the right end down, so a character is copied before its place is overwritten.
  for (int i = capacity - 1; i > pos; --i) text[i] = text[i - 1];
  text[pos] = ch;
  text[capacity] = '\0';
}

void placeCursor(console::Console& con, const ActiveField& f) {
  con.printf("\x1b[%u;%uH", f.row, f.column());
}

void deleteAtCursor(console::Console& con, ActiveField& f) {
  if (f.cursor >= length(f.text)) return;
  removeAt(f.text, f.cursor);
  redrawFromCursor(con, f);
}

void deleteLeft(console::Console& con, ActiveField& f) {
  if (f.cursor <= 0) return;
  --f.cursor;
  removeAt(f.text, f.cursor);
  redrawFromCursor(con, f);
}

void typeCharacter(console::Console& con, ActiveField& f, char ch, bool insertMode) {
  if (f.cursor > kFieldWidth - 1) {
    con.printfCodes("%c", platform::kBell);
    return;
  }
  if (insertMode) {
    insertCharacter(f.text, ch, f.cursor, kFieldWidth);
    con.printf("%s\x1b[%u;%uH", f.text + f.cursor, f.row, f.column() + 1);
  } else {
    // Overtyping at the end replaces the terminator, so a new one is set first; the index is at
    // most 64 here.
    if (f.cursor == length(f.text)) f.text[f.cursor + 1] = '\0';
    f.text[f.cursor] = ch;
    con.screen().putData(std::string_view(&ch, 1));
  }
  ++f.cursor;
}

int wordLeft(const char* text, int cursor) {
  if (cursor == 0) return 0;
  --cursor;
  while (cursor > 0 && text[cursor] == ' ') --cursor;
  while (cursor > 0 && text[cursor - 1] != ' ') --cursor;
  return cursor;
}

int wordRight(const char* text, int cursor) {
  int end = length(text);
  while (cursor < end && text[cursor] != ' ') ++cursor;
  while (cursor < end && text[cursor] == ' ') ++cursor;
  return cursor;
}

}  // namespace editor
