#pragma once
// The file and volume comparators and the sort of the catalogue order.

#include <cstdint>

namespace program {
struct Program;
}  // namespace program

namespace selection {

/// Byte-wise comparison with each byte taken as signed (the terminator 0),
/// so bytes 128..255 sort before the terminator and before ASCII.
int compareText(const char* a, const char* b);

/// Orders volumes `a` and `b` (indexes into `volumes`) under
/// p.sort.volumeOrder: by name, or by free space (more first); in the
/// catalogue order all volumes compare equal.
int compareVolumes(const program::Program& p, uint16_t a, uint16_t b);

/// Sets `order` to the catalogue order and sorts it, stably, on the keys of
/// p.sort; only the 16-bit entries of `order` move.
void sortFiles(program::Program& p);

/// Sorts `count` volume indexes with compareVolumes.
void sortVolumes(const program::Program& p, uint16_t* indexes, uint16_t count);

}  // namespace selection
