#pragma once
// The file listings: find, quick find, print and the backup check.

namespace program {
struct Program;
}  // namespace program

namespace reports {

/// Which listing listDirectory makes.
enum class ListMode { Find, QuickFind, Print, Backup };

/// F (Find: criteria, to the screen), Ctrl-F (QuickFind: file spec only, to
/// the screen), P (Print: sort order, destination, criteria) and B (Backup:
/// the files of one disk without a current copy on another disk).
void listDirectory(program::Program& p, ListMode mode);

}  // namespace reports
