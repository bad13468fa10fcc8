#pragma once
// The fixed parts of the comment editor's screen: labels, function-key help
// and the status line.

#include "platform/screen_code.h"

namespace program {
struct Program;
}  // namespace program

namespace editor {

/// Clears the screen and writes the labels that never change.
void printStaticScreen(program::Program& p);

/// Writes the function-key and edit-key help on rows 17 to 23 in the layout
/// that ibmPfLayout selects, erasing rows 15, 16 and 24.
void showKeyHelp(program::Program& p);

/// Shows the insert mode on the status line, then returns the cursor to
/// (row, column) in `colour`.
void showInsertMode(program::Program& p, bool insertMode, unsigned row, unsigned column,
                    const platform::ScreenCode& colour);

/// Shows the search direction on the status line, then returns the cursor to
/// (row, column) in `colour`.
void showSearchDirection(program::Program& p, int direction, unsigned row, unsigned column,
                         const platform::ScreenCode& colour);

}  // namespace editor
