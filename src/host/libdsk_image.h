#pragma once
// Sector images read and written through libdsk: the disk's sectors in the
// order DOS numbers them (cylinder by cylinder, head by head, sector by
// sector), so that the FAT reader sees the floppy as a raw image.
//
// libdsk was not written for hostile files. The decoding runs in a child
// process (see isolated_call.h) that is handed a copy of the image's bytes,
// never the file itself. It leaves the sectors in a region shared with the
// parent and reports the layout and the notes, which are checked before
// they are believed: a crash, a hang or nonsense is a damaged image.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/isolated_call.h"
#include "platform/disk_image_kind.h"

namespace host {

/// The layout of a floppy as libdsk reports it.
struct SectorGeometry {
  uint32_t cylinders = 0;
  uint32_t heads = 0;
  uint32_t sectors = 0;  // per track
  uint32_t sectorBytes = 0;
  uint32_t firstSector = 1;  // the number of a track's first sector
  uint64_t bytes() const { return uint64_t{cylinders} * heads * sectors * sectorBytes; }
  /// True for numbers that a floppy can have (at most 4 MB in all).
  bool plausible() const;
};

/// The largest disk a sector image is decoded for.
constexpr size_t kMaxDecodedBytes = 4u << 20;

/// A sector image decoded into its sectors in DOS order.
struct DecodedSectorImage {
  bool ok = false;
  SectorGeometry geometry;
  std::shared_ptr<SharedRegion> sectors;  // geometry.bytes() of them when ok
  std::vector<std::string> notes;         // sectors that could not be read
  std::string failure;                    // why nothing could be read, when not ok
  bool interrupted = false;               // not ok because the user stopped it

  const uint8_t* data() const { return sectors ? sectors->data() : nullptr; }
  size_t size() const { return ok && sectors ? static_cast<size_t>(geometry.bytes()) : 0; }
};

/// One sector to write: its DOS number (from 0) and its bytes.
using LogicalSector = std::pair<uint32_t, std::vector<uint8_t>>;

/// The largest sector image file that is read at all.
constexpr size_t kMaxSectorImageFile = 8u << 20;

/// Decodes the image whose file bytes are `image` (of `kind`) in a child
/// process. Never throws or crashes for any bytes.
DecodedSectorImage decodeSectorImage(const std::vector<uint8_t>& image,
                                     platform::DiskImageKind kind,
                                     const IsolationLimits& limits = {});

/// Writes `sectors` through libdsk into the image whose file bytes are
/// `image` (of `kind`, laid out as `geometry`), in a child process that
/// works on a copy of its own (an anonymous file, or one in its private
/// folder), never on a file others may reach; the new bytes of the image
/// come back in `rewritten`. "" on success, else why not.
std::string writeSectorImage(const std::vector<uint8_t>& image, platform::DiskImageKind kind,
                             const SectorGeometry& geometry,
                             const std::vector<LogicalSector>& sectors,
                             std::vector<uint8_t>& rewritten);

/// What decodeSectorImage runs in the child, in this process: libdsk reads
/// the image file at `path`, and the sectors go to `into` (a new region
/// when null).
DecodedSectorImage decodeSectorImageInProcess(const std::string& path, platform::DiskImageKind kind,
                                              std::shared_ptr<SharedRegion> into = nullptr);

/// The result of a decoding, the sectors aside, as bytes, and back;
/// fromWire refuses anything that is not a consistent result (the child
/// may have been subverted).
std::string decodedToWire(const DecodedSectorImage& image);
bool decodedFromWire(const std::string& wire, DecodedSectorImage& out);

}  // namespace host
