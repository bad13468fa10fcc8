/*
 * Collects an image in 64 KiB reads until one returns nothing; on failure or past the limit, out
 * keeps the chunks already read.
 */
#include "platform/image_file.h"

namespace platform {

bool ImageFile::readAll(size_t limit, std::vector<uint8_t>& out) const {
  out.clear();
  uint8_t buffer[65536];
  for (uint64_t at = 0;;) {
    int64_t k = readAt(at, buffer, sizeof buffer);
    if (k < 0) return false;
    if (k == 0) return true;
    if (out.size() + static_cast<size_t>(k) > limit) return false;
    out.insert(out.end(), buffer, buffer + k);
    at += static_cast<uint64_t>(k);
  }
}

}  // namespace platform
