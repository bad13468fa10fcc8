#pragma once
// The members of ZIP archives: from the central directory, as unzip and
// zipinfo list them, found through the end record also when other bytes
// come before the archive (a loader, padding, a self-extractor); or one
// local header after the other when the directory cannot be read.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "indexing/archive_bytes.h"
#include "indexing/member_append.h"
#include "platform/decoder.h"

namespace indexing {

/// Where a ZIP archive's central directory lies, as its end record tells.
struct ZipEnd {
  uint64_t record = 0;     // where the end record starts
  uint64_t directory = 0;  // where the central directory starts
  /// What the archive's offsets are short of the places in the file: the
  /// bytes before the archive, unless they were counted in already.
  uint64_t shift = 0;
};

/// The end record in the file's last 64 KiB and 22 bytes, the last one that
/// fits (the central directory it names lies before it); with `exact`, its
/// comment must also end where the file does.
std::optional<ZipEnd> findZipEnd(ArchiveBytes& in, bool exact);

/// Walks the central directory `end` names, gathering the members that are
/// regular files (no directories, links, labels or other special entries),
/// at most `room` of them. `start` is set to where the archive's first
/// local header lies, when a directory entry was read.
WalkResult walkZipDirectory(ArchiveBytes& in, const ZipEnd& end, size_t room,
                            std::optional<uint64_t>& start);

/// Walks the local headers one after the other from `start` (through the
/// decoder), gathering the members that are not directories.
WalkResult walkZipLocalHeaders(platform::Decoder& decoder, ArchiveBytes& in, uint64_t start,
                               size_t room);

/// The members of the ZIP archive in `in`: from its central directory when
/// that can be read whole, else from its local headers, which start at the
/// start of the file (`atStart`) or where the end record says.
WalkResult walkZip(platform::Decoder& decoder, ArchiveBytes& in, size_t room, bool atStart);

}  // namespace indexing
