#pragma once
// The local headers of a ZIP archive, one after the other, read through
// libarchive's streaming ZIP reader: the members of an archive whose
// central directory cannot be read. Names come as the archive stores them,
// converted as the process's locale converts them (UTF-8 where the caller
// has set it up).

#include <cstddef>
#include <cstdint>

#include "platform/decoder.h"

namespace decoding {

/// Walks the local headers of `in` from `start` on, gathering the members
/// that are regular files, at most `room` of them.
platform::StreamWalk walkZipLocalHeaders(platform::ByteSource& in, uint64_t start, size_t room);

}  // namespace decoding
