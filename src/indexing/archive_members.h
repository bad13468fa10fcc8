#pragma once
// Handing an archive found by the scan to the member walk of its kind.

#include <string>

#include "indexing/arc_members.h"
#include "program/program.h"

namespace indexing {

/// Catalogues the members of the archive `name` in the directory that
/// `pattern` ("A:\\UTIL\\*.*") searches, behind the archive's own entry (the
/// last file catalogued), by the walk its first bytes call for: ARC (and
/// PAK), ZIP, LZH or ARJ; a ZIP archive also when other bytes come before
/// it. A file that is none of them, or is no regular file, goes to the ARC
/// walk, which reports it. A program (.EXE, .COM) is walked like the
/// archive it carries behind its code, if any; otherwise nothing is said.
/// Says whether the directory's search may go on.
ScanStep addArchiveMembers(program::Program& p, const std::string& pattern, const char* name);

}  // namespace indexing
