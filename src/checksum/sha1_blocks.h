#pragma once
// SHA-1's compression of whole 64-byte blocks into the five state words,
// in plain C++ and, where the processor has them, with the x86 SHA
// instructions (some four times as fast). Both give the same words; Sha1
// takes the fastest the machine offers.

#include <cstddef>
#include <cstdint>

namespace checksum {

/// Takes `blocks` blocks of 64 bytes from `data` into `state`.
using Sha1BlockFunction = void (*)(uint32_t state[5], const uint8_t* data, size_t blocks);

void sha1BlocksPortable(uint32_t state[5], const uint8_t* data, size_t blocks);

/// The x86 SHA-extensions form; nullptr where this build or this processor
/// has none.
Sha1BlockFunction sha1BlocksShaExtensions();

/// What Sha1 uses: the SHA extensions when there are any, else the plain
/// form.
Sha1BlockFunction sha1BlocksFastest();

}  // namespace checksum
