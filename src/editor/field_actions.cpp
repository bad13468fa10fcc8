#include "editor/field_actions.h"

#include <cstring>

#include "editor/editor_keys.h"
#include "editor/editor_screen.h"
#include "editor/file_viewer.h"
#include "platform/screen_code.h"
#include "program/program.h"

namespace editor {

namespace {
using platform::kEraseLine;
constexpr char kBell = 7;

void bell(program::Program& p) { p.con.printf("%c", kBell); }

/// Shows a field's new text on its row; the field becomes the active one with
/// the cursor behind its text.
void showFilledField(program::Program& p, EditorSession& s, unsigned row) {
  const char* text = row == kCommentRow ? s.newComment.data() : s.newCategory.data();
  p.con.printf("\x1b[%u;14H%s%s", row, text, kEraseLine);
  s.row = row;
  s.cursor = static_cast<int>(std::strlen(text));
}

void copyComment(program::Program& p, EditorSession& s) {
  const catalogue::FileEntry& f = p.cat.file(s.file);
  fillField(s.newComment, f.comment ? f.comment.c_str() : s.copyComment.data());
  showFilledField(p, s, kCommentRow);
}

void copyCategory(program::Program& p, EditorSession& s) {
  const catalogue::FileEntry& f = p.cat.file(s.file);
  fillField(s.newCategory, f.category ? f.category.c_str() : s.copyCategory.data());
  showFilledField(p, s, kCategoryRow);
}

/// Releases one of the file's texts and marks it deleted on `fileRow`.
void deleteText(program::Program& p, EditorSession& s, catalogue::OwnedText& text, unsigned fileRow) {
  if (!text) return;
  text.reset();
  p.con.printf("\x1b[%u;14H%s(deleted)%s%s\x1b[%u;%uH", fileRow, p.con.sgrNormal(),
               p.con.sgrHighlight(), kEraseLine, s.row, s.column());
}

/// Stores one field into one of the file's texts and the copy buffer.
bool storeText(program::Program& p, const FieldText& field, catalogue::OwnedText& text,
               FieldText& copy) {
  const char* typed = field.data();
  if (blankText(typed)) return true;
  size_t n = std::strlen(typed);
  if (p.os.coreLeft() < n + 1) return false;
  text.set(typed);
  fillField(copy, typed);
  return true;
}

/// Keys that edit the active field or move its cursor; false for other keys.
bool editField(program::Program& p, EditorSession& s, uint16_t keyValue) {
  ActiveField f = s.active();
  switch (keyValue) {
    case key::kDel: deleteAtCursor(p.con, f); break;
    case key::kLeft: if (f.cursor > 0) --f.cursor; placeCursor(p.con, f); break;
    case key::kRight:
      if (f.cursor < static_cast<int>(std::strlen(f.text))) ++f.cursor;
      placeCursor(p.con, f);
      break;
    case key::kHome: f.cursor = 0; placeCursor(p.con, f); break;
    case key::kCtrlLeft:
      if (f.cursor == 0) return true;
      f.cursor = wordLeft(f.text, f.cursor);
      placeCursor(p.con, f);
      break;
    case key::kCtrlRight: f.cursor = wordRight(f.text, f.cursor); placeCursor(p.con, f); break;
    default: return false;
  }
  s.cursor = f.cursor;
  return true;
}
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
  catalogue::FileEntry& f = p.cat.file(s.file);
  switch (keyValue) {
    case action::kCopyComment: copyComment(p, s); return KeyOutcome::Stay;
    case action::kCopyCategory: copyCategory(p, s); return KeyOutcome::Stay;
    case action::kCopyBoth:
      copyCategory(p, s);
      copyComment(p, s);
      return KeyOutcome::Stay;
    case action::kDeleteComment: deleteText(p, s, f.comment, 9); return KeyOutcome::Stay;
    case action::kDeleteCategory: deleteText(p, s, f.category, 10); return KeyOutcome::Stay;
    case action::kChangeDirection:
      s.direction = -s.direction;
      showSearchDirection(p, s.direction, s.row, s.column(), p.con.sgrHighlight());
      return KeyOutcome::Stay;
    case action::kSkip: return KeyOutcome::MoveOn;
    case action::kViewFile:
      viewFile(p, s.file);
      showKeyHelp(p);
      showInsertMode(p, s.insertMode, s.row, s.column(), p.con.sgrHighlight());
      return KeyOutcome::Stay;
    case action::kStoreAndAdvance:
      return storeFields(p, s) ? KeyOutcome::MoveOn : KeyOutcome::OutOfMemory;
    case action::kReturn: return KeyOutcome::Return;
    case key::kIns:
      s.insertMode = !s.insertMode;
      showInsertMode(p, s.insertMode, s.row, s.column(), p.con.sgrHighlight());
      return KeyOutcome::Stay;
    default: break;
  }
  if (editField(p, s, keyValue)) return KeyOutcome::Stay;

  const char ch = static_cast<char>(keyValue & 0xFF);
  switch (ch) {
    case 8: {
      ActiveField field = s.active();
      deleteLeft(p.con, field);
      s.cursor = field.cursor;
      return KeyOutcome::Stay;
    }
    case 13:
      s.row = kCommentRow + kCategoryRow - s.row;
      s.cursor = static_cast<int>(std::strlen(s.activeText()));
      placeCursor(p.con, s.active());
      return KeyOutcome::Stay;
    case 27:
    case 9:
    case 10: bell(p); return KeyOutcome::Stay;
    case 0: {
      int letter = catalogue::altLetter(keyValue >> 8);
      if (letter == 0) {
        bell(p);
        return KeyOutcome::Stay;
      }
      fillField(s.newCategory, p.con.category(letter));
      showFilledField(p, s, kCategoryRow);
      return KeyOutcome::Stay;
    }
    default: break;
  }
  ActiveField field = s.active();
  typeCharacter(p.con, field, ch, s.insertMode);
  s.cursor = field.cursor;
  return KeyOutcome::Stay;
}

}  // namespace editor
