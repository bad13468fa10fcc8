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
#include "platform/sector_codec.h"

namespace host {

using platform::DecodedSectorImage;
using platform::LogicalSector;
using platform::SectorGeometry;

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

/// The codec of the programs: decodeSectorImage and writeSectorImage.
class LibdskCodec : public platform::SectorImageCodec {
 public:
  DecodedSectorImage decode(const std::vector<uint8_t>& image,
                            platform::DiskImageKind kind) override;
  platform::Status write(const std::vector<uint8_t>& image, platform::DiskImageKind kind,
                         const SectorGeometry& geometry, const std::vector<LogicalSector>& sectors,
                         std::vector<uint8_t>& rewritten) override;
};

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
