#include "editor/comment_editor.h"

#include "editor/editor_keys.h"
#include "editor/editor_screen.h"
#include "editor/editor_session.h"
#include "editor/field_actions.h"
#include "platform/screen_code.h"
#include "program/program.h"
#include "selection/file_pattern.h"
#include "selection/file_selection.h"

namespace editor {

namespace {
using platform::kEraseLine;
/// Characters of a stored comment or category rows 9 and 10 show: from
/// column 14 up to column 79, the rest of the row erased.
constexpr int kStoredTextRoom = 66;
/// The five working texts: copy buffer, two fields and the blank line.
constexpr uint32_t kWorkingBytes = 5 * (kFieldWidth + 1);

/// How the walk through the files ended.
enum class EditingEnd { EndOfList, Return, OutOfMemory };

/// Writes the file's place, name, texts and the copy buffer, and empties the
/// two fields on the screen.
void showFile(program::Program& p, const EditorSession& s) {
  console::Console& con = p.con;
  const catalogue::Catalogue& cat = p.cat;
  const catalogue::FileEntry& f = cat.file(s.file);
  const catalogue::FileEntry& holder = cat.holder(s.file);
  const char* disk = f.volumeIndex() < cat.volumeCount() ? cat.volume(f.volumeIndex()).name : "";
  const char* dir = holder.dir < cat.dirCount() ? catalogue::dirPath(cat, holder.dir) : "";

  con.puts(con.sgrHighlight());
  // Texts longer than their place (from a hand-made or merged catalogue)
  // show what fits, so that none wraps onto the next row.
  con.printf("\x1b[3;10H%-11.11s\x1b[3;36H%-44.44s", disk, dir);
  con.printf("\x1b[4;12H%s.%-11s", f.name, f.ext);
  if (f.isArcMember()) {
    con.printf("\x1b[4;25H[%s.%s]       ", holder.name, holder.ext);
  } else {
    con.printf("\x1b[4;25H%-14s", "");
  }
  con.printf("\x1b[6;14H%-64s", s.copyComment.data());
  con.printf("\x1b[7;14H%-64s", s.copyCategory.data());
  if (f.comment) {
    con.printfCodes("\x1b[9;14H%-64.*s%s", kStoredTextRoom, cat.c_str(f.comment), kEraseLine);
  } else {
    con.printfCodes("\x1b[9;14H%s", kEraseLine);
  }
  if (f.category) {
    con.printfCodes("\x1b[10;14H%-64.*s%s", kStoredTextRoom, cat.c_str(f.category), kEraseLine);
  } else {
    con.printfCodes("\x1b[10;14H%s", kEraseLine);
  }
  if (std::optional<uint32_t> core = con.lowCore()) {
    con.printf("\x1b[15;20HWarning, only %lu bytes of core left   ",
               static_cast<unsigned long>(*core));
  } else {
    con.printfCodes("\x1b[15;20H%s", kEraseLine);
  }
  con.printfCodes("\x1b[13;14H%s", kEraseLine);
  con.printfCodes("\x1b[12;14H%s", kEraseLine);
}

/// Visits the selected files from the session's position in its direction
/// until the list runs out or a key ends the editor.
EditingEnd walk(program::Program& p, EditorSession& s) {
  while (s.position >= 0 && s.position < p.cat.fileCount()) {
    uint16_t index = p.cat.order[static_cast<size_t>(s.position)];
    if (!selection::isSelected(p, index)) {
      s.position += s.direction;
      continue;
    }
    p.cat.unsaved = true;
    s.file = index;
    showFile(p, s);
    s.newComment[0] = '\0';
    s.newCategory[0] = '\0';
    s.row = kCommentRow;
    s.cursor = 0;

    KeyOutcome outcome;
    do {
      outcome = actOnKey(p, s, readEditorKey(p));
    } while (outcome == KeyOutcome::Stay);
    switch (outcome) {
      case KeyOutcome::MoveOn:
        s.position += s.direction;
        break;
      case KeyOutcome::Return:
        return EditingEnd::Return;
      case KeyOutcome::OutOfMemory:
        return EditingEnd::OutOfMemory;
      case KeyOutcome::Stay:
        break;
    }
  }
  return EditingEnd::EndOfList;
}

/// At the end of the list of a plain name selection, asks for another file
/// name pattern; true when one was given.
bool askNewFileSpec(program::Program& p) {
  program::SelectionCriteria& sel = p.sel;
  if (sel.optionCount != 1 || !sel.active[1]) return false;
  p.con.printfCodes("\x1b[15;1H%sNo more matching files, enter new file spec: %s%s",
                    p.con.sgrHighlight(), p.con.sgrNormal(), kEraseLine);
  if (!selection::askFilePattern(p.con, sel.namePattern, sel.extPattern)) return false;
  p.con.printfCodes("\x1b[15;1H%s", kEraseLine);
  return true;
}

void normalEnding(program::Program& p) {
  p.con.printfCodes("%s\x1b[25;45H%s\n", p.con.sgrNormal(), kEraseLine);
}

void outOfMemoryEnding(program::Program& p) {
  p.con.printfCodes("%c\x1b[24;1HOut of memory in addcom\n", platform::kBell);
  normalEnding(p);
}
}  // namespace

void commentEditor(program::Program& p) {
  if (!selection::askSelection(p, false)) return;
  printStaticScreen(p);
  showKeyHelp(p);
  if (p.os.coreLeft() < kWorkingBytes) {
    outOfMemoryEnding(p);
    return;
  }
  EditorSession s;
  for (;;) {
    showInsertMode(p, s.insertMode, 1, 1, p.con.sgrNormal());
    showSearchDirection(p, s.direction, 1, 1, p.con.sgrNormal());
    s.position = 0;
    switch (walk(p, s)) {
      case EditingEnd::Return:
        normalEnding(p);
        return;
      case EditingEnd::OutOfMemory:
        outOfMemoryEnding(p);
        return;
      case EditingEnd::EndOfList:
        break;
    }
    if (!askNewFileSpec(p)) {
      p.con.printfCodes("\x1b[24;1H%sNo more files match specification, returning to main menu\n",
                        p.con.sgrHighlight());
      normalEnding(p);
      return;
    }
  }
}

}  // namespace editor
