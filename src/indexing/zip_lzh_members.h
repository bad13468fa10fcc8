#pragma once
// Cataloguing the members of ZIP and LZH archives, read through libarchive.

#include <string>

#include "indexing/arc_members.h"
#include "indexing/archive_kind.h"
#include "program/program.h"

namespace indexing {

/// Reads the member headers of the ZIP or LZH archive (`kind`) at `path`,
/// never unpacking data, and appends one member entry per file it holds
/// (directory entries are none) behind the archive's own entry (the last
/// file catalogued). Says whether the directory's search
/// may go on.
AfterArchive addZipOrLzhMembers(program::Program& p, const std::string& path, ArchiveKind kind);

}  // namespace indexing
