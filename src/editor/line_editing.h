#pragma once
// Editing one 64-character field of the comment editor in place: typing in
// insert or overtype mode, deleting, and moving the cursor by character or
// by word. The cursor's screen column is 14 + its index.

#include <array>

#include "console/console.h"

namespace editor {

/// Characters a field holds.
constexpr int kFieldWidth = 64;
/// Screen column of a field's first character.
constexpr unsigned kFieldColumn = 14;

/// One of the editor's texts: at most 64 characters and a terminator.
using FieldText = std::array<char, kFieldWidth + 1>;

/// Inserts `ch` at `pos` of a text in a buffer of `capacity` characters plus
/// a terminator: the characters from `pos` move one place right, the one at
/// capacity - 1 is lost, and the text ends at `capacity` at the latest.
void insertCharacter(char* text, char ch, int pos, int capacity);

/// The field being edited: its text, its screen row (12 comment, 13
/// category) and the cursor index in the text.
struct ActiveField {
  char* text;
  unsigned row;
  int cursor;
  unsigned column() const { return kFieldColumn + static_cast<unsigned>(cursor); }
};

/// Places the screen cursor at the field's cursor.
void placeCursor(console::Console& con, const ActiveField& f);
/// Del: removes the character under the cursor, if any.
void deleteAtCursor(console::Console& con, ActiveField& f);
/// Backspace: removes the character left of the cursor, if any.
void deleteLeft(console::Console& con, ActiveField& f);
/// Types `ch` at the cursor; rings the bell when the field is full up to
/// the cursor (cursor 64).
void typeCharacter(console::Console& con, ActiveField& f, char ch, bool insertMode);
/// Where Ctrl+Left goes: the start of the word left of the cursor.
int wordLeft(const char* text, int cursor);
/// Where Ctrl+Right goes: the start of the next word, or the end.
int wordRight(const char* text, int cursor);

}  // namespace editor
