#include "checksum/crc32.h"

#include "checksum/crc32_steps.h"

namespace checksum {

void Crc32::update(const void* data, size_t size) {
  static const Crc32FoldFunction fold = crc32Folding();
  const auto* p = static_cast<const uint8_t*>(data);
  // Folding pays from a few hundred bytes on.
  if (fold && size >= 256) {
    const size_t folded = size & ~size_t{15};
    state_ = fold(state_, p, folded);
    p += folded;
    size -= folded;
  }
  state_ = crc32ByTables(state_, p, size);
}

}  // namespace checksum
