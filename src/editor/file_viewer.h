#pragma once
// Paging through a catalogued file's text, read from the disk in the first
// indexing drive, in the nine-line window below the editor's fields.

#include <cstddef>
#include <cstdint>
#include <string>

namespace program {
struct Program;
}  // namespace program

namespace editor {

/// Clears (lines 0), scrolls up (lines > 0) or down (lines < 0) the screen
/// rectangle given in rows and columns counted from 0.
void scrollWindow(program::Program& p, int top, int bottom, int left, int right, int lines);

/// The path of a catalogued file on the first indexing drive:
/// indexRoot, the subdirectory's path and a backslash, NAME.EXT.
std::string viewerPath(const program::Program& p, uint16_t index);

/// Makes the `length` bytes of a line read from the file fit for the
/// screen and ends them with a terminator: a trailing carriage return goes,
/// tabs become blanks, other control characters (a zero byte among them)
/// dots.
void cleanViewerLine(char* line, size_t length);

/// Shows file `index` of the catalogue; leaves rows 15 to 24 for the caller
/// to redraw.
void viewFile(program::Program& p, uint16_t index);

}  // namespace editor
