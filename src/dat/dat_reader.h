#pragma once
// Reads a Logiqx XML DAT from its bytes (the caller reads the file) with
// expat. A DAT comes from outside: whatever the bytes, the reader returns
// a DAT or refuses with a line that says why, and it never loads anything
// else. A DOCTYPE may name the Logiqx DTD (it is not fetched), but a DAT
// that declares anything of its own (entities above all, the way to blow
// a small file up into gigabytes) or refers to an entity it does not
// declare is refused; memory stays within a small multiple of the input.

#include <cstddef>
#include <cstdint>
#include <span>

#include "dat/dat_file.h"
#include "platform/status.h"

namespace dat {

struct DatLimits {
  size_t maxBytes = size_t{256} << 20;
  size_t maxRoms = size_t{4} << 20;
  size_t maxDepth = 32;  // elements open at once
};

/// Reads the DAT whose bytes are `bytes` into `out`. Refused with
/// Corrupt (not well-formed XML, a declaration, a value that is not what
/// its attribute holds), Foreign (XML, but not a <datafile>) or TooLarge
/// (beyond `limits`); the message gives the line.
platform::Status readDat(std::span<const uint8_t> bytes, DatFile& out,
                         const DatLimits& limits = {});

}  // namespace dat
