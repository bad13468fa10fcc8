#pragma once
// Moving and linking entries between open host directories, by one name
// each, never through a link and never over an entry that is there.

#include <string>

#include "host/directory_handle.h"

namespace host {

/// Renames `fromDir`/`from` to `toDir`/`to` only while nothing holds `to`
/// (renameat2 with RENAME_NOREPLACE; where the file system lacks it, a hard
/// link and the removal of the old name; without links, a check and a
/// rename). False with errno (EEXIST when `to` is taken) on failure.
bool renameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to);

/// Gives the entry `fromDir`/`from` (a file the caller has checked) the
/// second name `toDir`/`to`: a hard link to the entry itself, or where the
/// file system has none a copy written in full and synced, its source
/// opened as `reach` allows. Never over an entry that holds `to`.
bool linkOrCopy(int fromDir, const std::string& from, int toDir, const std::string& to,
                Reach reach);

/// Flushes a directory's entries to the medium (fsync of the directory).
bool syncDirectoryEntries(int dir);

}  // namespace host
