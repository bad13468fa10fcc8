#pragma once
// What each key does while the comment editor shows a file.

#include <cstdint>

#include "editor/editor_session.h"

namespace program {
struct Program;
}  // namespace program

namespace editor {

/// Where a key leaves the editor.
enum class KeyOutcome {
  Stay,         // the same file stays on the screen
  MoveOn,       // go to the next file in the current direction
  Return,       // back to the main menu
  OutOfMemory,  // no room for a text; the editor ends
};

/// Carries out one key (as readEditorKey delivered it) on the file the session shows.
KeyOutcome actOnKey(program::Program& p, EditorSession& s, uint16_t keyValue);

/// Puts `text` into a field, cut to the field's 64 characters.
void fillField(FieldText& field, const char* text);

/// True for a text that is empty or made of blanks only.
bool blankText(const char* text);

/// Stores both fields into the shown file and the copy buffer (an empty or
/// blank field keeps the file's text); false when memory ran out.
bool storeFields(program::Program& p, EditorSession& s);

}  // namespace editor
