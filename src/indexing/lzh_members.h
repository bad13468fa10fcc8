#pragma once
// The member headers of LZH archives (LHarc, LHA, LArc, LHa for UNIX and
// their kin), header levels 0 to 3.

#include <cstddef>
#include <cstdint>

#include "indexing/archive_bytes.h"
#include "indexing/member_append.h"

namespace indexing {

/// Walks the LZH headers from `start` up to the end mark or the end of the
/// file, passing over the stored data, and gathers the members that are
/// regular files (no directories, symbolic links, labels or other special
/// entries), at most `room` of them.
WalkResult walkLzhHeaders(ArchiveBytes& in, uint64_t start, size_t room);

}  // namespace indexing
