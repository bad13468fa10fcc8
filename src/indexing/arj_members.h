#pragma once
// Cataloguing the members of ARJ archives from their headers.

#include <string>

#include "indexing/arc_members.h"
#include "program/program.h"

namespace indexing {

/// Walks the headers of the ARJ archive at `path` (the main header, then
/// each member's local header, skipping the stored data) and appends its
/// members behind the archive's own entry (the last file catalogued).
/// Says whether the directory's search
/// may go on.
AfterArchive addArjMembers(program::Program& p, const std::string& path);

}  // namespace indexing
