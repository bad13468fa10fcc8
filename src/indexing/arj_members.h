#pragma once
// The member headers of ARJ archives.

#include <cstddef>
#include <cstdint>

#include "indexing/archive_bytes.h"
#include "indexing/member_append.h"

namespace indexing {

/// Walks the ARJ headers from `start` (the main header, then each member's
/// local header, skipping the stored data) up to the end mark, and gathers
/// the members that are files (binary or text; no directories, labels,
/// chapters or special files), at most `room` of them. With `mainMustSay`
/// the first header must also call itself the main header.
WalkResult walkArjHeaders(ArchiveBytes& in, uint64_t start, size_t room, bool mainMustSay = false);

}  // namespace indexing
