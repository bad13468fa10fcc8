#pragma once
// Sector images read and written through libdsk: the disk's sectors in the
// order DOS numbers them (cylinder by cylinder, head by head, sector by
// sector), so that the FAT reader sees the floppy as a raw image. libdsk
// opens its images by name: the caller puts the image's bytes where that
// name finds them (a file of this process only) and takes them back from
// there after a write.

#include <string>
#include <vector>

#include "platform/disk_image_kind.h"
#include "platform/sector_codec.h"

namespace decoding {

/// Decodes the sector image at `path` (of `kind`). The result's layout and
/// notes are checked as a reader of them will check them again.
platform::DecodedSectorImage decodeSectorImageAt(const std::string& path,
                                                 platform::DiskImageKind kind);

/// Writes `sectors` into the sector image at `path` (of `kind`), which
/// must be laid out as `geometry`. "" on success, else why not.
std::string writeSectorImageAt(const std::string& path, platform::DiskImageKind kind,
                               const platform::SectorGeometry& geometry,
                               const std::vector<platform::LogicalSector>& sectors);

}  // namespace decoding
