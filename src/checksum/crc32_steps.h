#pragma once
// CRC-32's work on the register (the CRC before its final inversion), in
// two forms: tables, eight bytes a step, for any length; and, where the
// processor multiplies without carries (x86 PCLMULQDQ), folding 64 bytes a
// step, some five times as fast. Both give the same register; Crc32 takes
// the folding for long runs of bytes when there is one.

#include <cstddef>
#include <cstdint>

namespace checksum {

/// The register after `size` more bytes, by the tables.
uint32_t crc32ByTables(uint32_t reg, const uint8_t* data, size_t size);

/// The register after `size` more bytes, a multiple of 16 and at least 64.
using Crc32FoldFunction = uint32_t (*)(uint32_t reg, const uint8_t* data, size_t size);

/// The carry-less folding; nullptr where this build or this processor has
/// none.
Crc32FoldFunction crc32Folding();

}  // namespace checksum
