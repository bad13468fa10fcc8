#pragma once
// Splitting an 8.3 name into the name and extension fields of a file entry.

#include <cstddef>

#include "catalogue/catalogue.h"

namespace indexing {

/// Fills `entry.name` and `entry.ext` from the first `length` bytes of
/// `text` (stopping early at a zero byte): the part before the first "." cut
/// to 8 characters, the part after it cut to 3. Both fields end zero-filled.
void splitEntryName(const char* text, size_t length, catalogue::FileEntry& entry);

}  // namespace indexing
