#pragma once
// Sector images (ImageDisk, TeleDisk, CopyQM, ...) decoded into the sectors
// of their disk, in the order DOS numbers them (cylinder by cylinder, head
// by head, sector by sector), and written back. The decoder is outside
// code that was not written for hostile files: the host runs it where a
// crash, a hang or nonsense cannot harm the program (host/libdsk_image.h),
// and the media ask it through this interface.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/disk_image_kind.h"
#include "platform/status.h"

namespace platform {

/// The layout of a floppy as the decoder reports it.
struct SectorGeometry {
  uint32_t cylinders = 0;
  uint32_t heads = 0;
  uint32_t sectors = 0;  // per track
  uint32_t sectorBytes = 0;
  uint32_t firstSector = 1;  // the number of a track's first sector
  uint64_t bytes() const { return uint64_t{cylinders} * heads * sectors * sectorBytes; }
  /// True for numbers that a floppy can have (at most 4 MB in all).
  bool plausible() const;
  bool operator==(const SectorGeometry&) const = default;
};

/// The largest disk a sector image is decoded for.
constexpr size_t kMaxDecodedBytes = 4u << 20;

/// The largest sector image file that is read at all.
constexpr size_t kMaxSectorImageFile = 8u << 20;

/// A sector image decoded into its sectors in DOS order.
struct DecodedSectorImage {
  bool ok = false;
  SectorGeometry geometry;
  std::shared_ptr<uint8_t> sectors;  // geometry.bytes() of them when ok
  std::vector<std::string> notes;    // sectors that could not be read
  std::string failure;               // why nothing could be read, when not ok
  bool interrupted = false;          // not ok because the user stopped it

  const uint8_t* data() const { return sectors.get(); }
  size_t size() const { return ok && sectors ? static_cast<size_t>(geometry.bytes()) : 0; }
};

/// One sector to write: its DOS number (from 0) and its bytes.
using LogicalSector = std::pair<uint32_t, std::vector<uint8_t>>;

/// Decodes and writes sector images.
class SectorImageCodec {
 public:
  virtual ~SectorImageCodec() = default;
  /// Decodes the image whose file bytes are `image` (of `kind`). Never
  /// throws or crashes for any bytes.
  virtual DecodedSectorImage decode(const std::vector<uint8_t>& image, DiskImageKind kind) = 0;
  /// Writes `sectors` into the image whose file bytes are `image` (of
  /// `kind`, laid out as `geometry`), on a copy that no one else can reach;
  /// the new bytes of the image come back in `rewritten`. On failure the
  /// message says why.
  virtual Status write(const std::vector<uint8_t>& image, DiskImageKind kind,
                       const SectorGeometry& geometry, const std::vector<LogicalSector>& sectors,
                       std::vector<uint8_t>& rewritten) = 0;
};

}  // namespace platform
