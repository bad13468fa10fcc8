#pragma once
// Adding a file found by the scan or the archive reader to the catalogue.

#include "catalogue/catalogue.h"

namespace program {
struct Program;
}  // namespace program

namespace indexing {

/// True, after "Reached limit of %d files", when the table takes no more files.
bool fileTableFull(program::Program& p);

/// Appends `entry` to the files, in its own place in the order. False, after
/// "Almost out of memory, directory partially processed", when free memory
/// has fallen below the scan's reserve and the search is to stop.
bool keepScannedFile(program::Program& p, const catalogue::FileEntry& entry);

}  // namespace indexing
