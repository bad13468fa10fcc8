#pragma once
// The backup check: which files of one disk have no current copy elsewhere.

#include <cstdint>

namespace program {
struct Program;
}  // namespace program

namespace reports {

/// Asks for the disk to check, makes it the disk under test and sorts the
/// catalogue by name, extension, disk under test first, newest first. False
/// when the command is to end (no name, or "Disk not found in database";
/// then the sort keys and the order are untouched).
bool chooseBackupDisk(program::Program& p);

/// True when the file at `position` of `order` has a current backup: the
/// first later file in `order` that is not on the disk under test has the
/// same name and extension and a date at least as recent.
bool hasCurrentBackup(const program::Program& p, uint16_t position);

}  // namespace reports
