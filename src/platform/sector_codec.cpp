/*
 * Bounds a decoded floppy layout field by field, then by its total size.
 */
#include "platform/sector_codec.h"

namespace platform {

namespace {
// 512 & 511 is 0; 384 & 383 leaves 256.
bool powerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }
}  // namespace

bool SectorGeometry::plausible() const {
  return cylinders >= 1 && cylinders <= 100 && heads >= 1 && heads <= 2 && sectors >= 1 &&
         sectors <= 64 && sectorBytes >= 128 && sectorBytes <= 8192 && powerOfTwo(sectorBytes) &&
         firstSector <= 255 && bytes() <= (4u << 20);
}

}  // namespace platform
