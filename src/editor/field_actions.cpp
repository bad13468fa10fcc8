#include "editor/field_actions.h"

#include <cstring>

#include "editor/editor_keys.h"
#include "editor/editor_screen.h"
#include "editor/file_viewer.h"
#include "platform/screen_code.h"
#include "program/program.h"

namespace editor {

namespace {
using platform::kBell;
using platform::kEraseLine;

void bell(program::Program& p) { p.con.printfCodes("%c", kBell); }

/// Shows a field's new text on its row; the field becomes the active one with
/// the cursor behind its text.
void showFilledField(program::Program& p, EditorSession& s, unsigned row) {
  const char* text = row == kCommentRow ? s.newComment.data() : s.newCategory.data();
  p.con.printfCodes("\x1b[%u;14H%s%s", row, text, kEraseLine);
  s.row = row;
  s.cursor = static_cast<int>(std::strlen(text));
}

void copyComment(program::Program& p, EditorSession& s) {
  const catalogue::FileEntry& f = p.cat.file(s.file);
  fillField(s.newComment, f.comment ? p.cat.c_str(f.comment) : s.copyComment.data());
  showFilledField(p, s, kCommentRow);
}

void copyCategory(program::Program& p, EditorSession& s) {
  const catalogue::FileEntry& f = p.cat.file(s.file);
  fillField(s.newCategory, f.category ? p.cat.c_str(f.category) : s.copyCategory.data());
  showFilledField(p, s, kCategoryRow);
}

/// Releases one of the file's texts and marks it deleted on `fileRow`.
void deleteText(program::Program& p, EditorSession& s, catalogue::TextId& text, unsigned fileRow) {
  if (!text) return;
  text = {};
  p.con.printfCodes("\x1b[%u;14H%s(deleted)%s%s\x1b[%u;%uH", fileRow, p.con.sgrNormal(),
                    p.con.sgrHighlight(), kEraseLine, s.row, s.column());
}

/// Stores one field into one of the file's texts and the copy buffer.
bool storeText(program::Program& p, const FieldText& field, catalogue::TextId& text,
               FieldText& copy) {
  const char* typed = field.data();
  if (blankText(typed)) return true;
  size_t n = std::strlen(typed);
  if (p.os.coreLeft() < n + 1) return false;
  text = p.cat.addText(typed);
  fillField(copy, typed);
  return true;
}

/// What a key does: its effect on the session and where it leaves the editor.
using KeyAction = KeyOutcome (*)(program::Program& p, EditorSession& s, uint16_t keyValue);

/// A key and its action.
struct KeyBinding {
  uint16_t key;
  KeyAction act;
};

/// Moves the active field's cursor with `move` and places the screen cursor.
template <int (*Move)(const char* text, int cursor)>
KeyOutcome moveCursor(program::Program& p, EditorSession& s, uint16_t) {
  ActiveField f = s.active();
  f.cursor = Move(f.text, f.cursor);
  placeCursor(p.con, f);
  s.cursor = f.cursor;
  return KeyOutcome::Stay;
}

int oneLeft(const char*, int cursor) { return cursor > 0 ? cursor - 1 : cursor; }
int oneRight(const char* text, int cursor) {
  return cursor < static_cast<int>(std::strlen(text)) ? cursor + 1 : cursor;
}
int lineStart(const char*, int) { return 0; }

/// Ctrl+Left: to the start of the word before; at the start of the field
/// nothing moves, not even the screen cursor.
KeyOutcome wordBack(program::Program& p, EditorSession& s, uint16_t key) {
  if (s.cursor == 0) return KeyOutcome::Stay;
  return moveCursor<wordLeft>(p, s, key);
}

KeyOutcome deleteUnderCursor(program::Program& p, EditorSession& s, uint16_t) {
  ActiveField f = s.active();
  deleteAtCursor(p.con, f);
  s.cursor = f.cursor;
  return KeyOutcome::Stay;
}

KeyOutcome backspace(program::Program& p, EditorSession& s, uint16_t) {
  ActiveField f = s.active();
  deleteLeft(p.con, f);
  s.cursor = f.cursor;
  return KeyOutcome::Stay;
}

/// Enter: the other field becomes the active one, the cursor behind its text.
KeyOutcome otherField(program::Program& p, EditorSession& s, uint16_t) {
  s.row = kCommentRow + kCategoryRow - s.row;
  s.cursor = static_cast<int>(std::strlen(s.activeText()));
  placeCursor(p.con, s.active());
  return KeyOutcome::Stay;
}

KeyOutcome ringBell(program::Program& p, EditorSession&, uint16_t) {
  bell(p);
  return KeyOutcome::Stay;
}

/// A key without a character: Alt+letter fills the category field with the
/// letter's predefined category; any other rings the bell.
KeyOutcome predefinedCategory(program::Program& p, EditorSession& s, uint16_t keyValue) {
  int letter = console::altLetter(keyValue >> 8);
  if (letter == 0) return ringBell(p, s, keyValue);
  fillField(s.newCategory, p.con.category(letter));
  showFilledField(p, s, kCategoryRow);
  return KeyOutcome::Stay;
}

KeyOutcome copyCommentKey(program::Program& p, EditorSession& s, uint16_t) {
  copyComment(p, s);
  return KeyOutcome::Stay;
}

KeyOutcome copyCategoryKey(program::Program& p, EditorSession& s, uint16_t) {
  copyCategory(p, s);
  return KeyOutcome::Stay;
}

KeyOutcome copyBoth(program::Program& p, EditorSession& s, uint16_t) {
  copyCategory(p, s);
  copyComment(p, s);
  return KeyOutcome::Stay;
}

KeyOutcome deleteComment(program::Program& p, EditorSession& s, uint16_t) {
  deleteText(p, s, p.cat.file(s.file).comment, 9);
  return KeyOutcome::Stay;
}

KeyOutcome deleteCategory(program::Program& p, EditorSession& s, uint16_t) {
  deleteText(p, s, p.cat.file(s.file).category, 10);
  return KeyOutcome::Stay;
}

KeyOutcome changeDirection(program::Program& p, EditorSession& s, uint16_t) {
  s.direction = -s.direction;
  showSearchDirection(p, s.direction, s.row, s.column(), p.con.sgrHighlight());
  return KeyOutcome::Stay;
}

KeyOutcome viewShownFile(program::Program& p, EditorSession& s, uint16_t) {
  viewFile(p, s.file);
  showKeyHelp(p);
  showInsertMode(p, s.insertMode, s.row, s.column(), p.con.sgrHighlight());
  return KeyOutcome::Stay;
}

KeyOutcome storeAndAdvance(program::Program& p, EditorSession& s, uint16_t) {
  return storeFields(p, s) ? KeyOutcome::MoveOn : KeyOutcome::OutOfMemory;
}

KeyOutcome toggleInsertMode(program::Program& p, EditorSession& s, uint16_t) {
  s.insertMode = !s.insertMode;
  showInsertMode(p, s.insertMode, s.row, s.column(), p.con.sgrHighlight());
  return KeyOutcome::Stay;
}

/// The function and edit keys, by their whole key value.
constexpr KeyBinding kKeys[] = {
    {action::kCopyComment, copyCommentKey},
    {action::kCopyCategory, copyCategoryKey},
    {action::kCopyBoth, copyBoth},
    {action::kDeleteComment, deleteComment},
    {action::kDeleteCategory, deleteCategory},
    {action::kChangeDirection, changeDirection},
    {action::kSkip, [](program::Program&, EditorSession&, uint16_t) { return KeyOutcome::MoveOn; }},
    {action::kViewFile, viewShownFile},
    {action::kStoreAndAdvance, storeAndAdvance},
    {action::kReturn,
     [](program::Program&, EditorSession&, uint16_t) { return KeyOutcome::Return; }},
    {key::kIns, toggleInsertMode},
    {key::kDel, deleteUnderCursor},
    {key::kLeft, moveCursor<oneLeft>},
    {key::kRight, moveCursor<oneRight>},
    {key::kHome, moveCursor<lineStart>},
    {key::kCtrlLeft, wordBack},
    {key::kCtrlRight, moveCursor<wordRight>},
};

/// Keys by their character code (the low byte), for the keys not above;
/// any other character is typed into the field.
constexpr KeyBinding kCharacters[] = {
    {'\b', backspace}, {'\r', otherField}, {27, ringBell},
    {'\t', ringBell},  {'\n', ringBell},   {0, predefinedCategory},
};

}  // namespace

void fillField(FieldText& field, const char* text) {
  size_t n = strnlen(text, kFieldWidth);
  std::memmove(field.data(), text, n);
  field[n] = '\0';
}

bool blankText(const char* text) {
  for (; *text; ++text) {
    if (*text != ' ') return false;
  }
  return true;
}

bool storeFields(program::Program& p, EditorSession& s) {
  catalogue::FileEntry& f = p.cat.file(s.file);
  return storeText(p, s.newComment, f.comment, s.copyComment) &&
         storeText(p, s.newCategory, f.category, s.copyCategory);
}

KeyOutcome actOnKey(program::Program& p, EditorSession& s, uint16_t keyValue) {
  for (const KeyBinding& k : kKeys) {
    if (k.key == keyValue) return k.act(p, s, keyValue);
  }
  const char ch = static_cast<char>(keyValue & 0xFF);
  for (const KeyBinding& k : kCharacters) {
    if (k.key == static_cast<uint8_t>(ch)) return k.act(p, s, keyValue);
  }
  ActiveField field = s.active();
  typeCharacter(p.con, field, ch, s.insertMode);
  s.cursor = field.cursor;
  return KeyOutcome::Stay;
}

}  // namespace editor
