#pragma once
// A FAT12 or FAT16 volume: its boot sector, its allocation table and its
// clusters, read from a FatSource with every number checked against the
// size of the medium.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/fat_source.h"
#include "platform/byte_view.h"

namespace media {

/// The layout of a volume as its boot sector describes it.
struct FatGeometry {
  uint64_t volumeOffset = 0;  // byte offset of the boot sector in the medium
  uint32_t bytesPerSector = 0;
  uint32_t sectorsPerCluster = 0;
  uint32_t reservedSectors = 0;
  uint32_t fatCount = 0;
  uint32_t rootEntries = 0;
  uint32_t totalSectors = 0;
  uint32_t sectorsPerFat = 0;
  uint8_t media = 0;
  uint32_t clusterCount = 0;   // data clusters, numbered 2 .. clusterCount + 1
  int fatBits = 12;            // 12 or 16
  bool hasLabelField = false;  // the extended boot record holds a label at 43

  uint64_t fatOffset() const { return volumeOffset + uint64_t{reservedSectors} * bytesPerSector; }
  uint64_t rootOffset() const {
    return fatOffset() + uint64_t{fatCount} * sectorsPerFat * bytesPerSector;
  }
  uint32_t rootBytes() const { return rootEntries * 32; }
  uint64_t dataOffset() const {
    uint64_t rootSectors = (uint64_t{rootBytes()} + bytesPerSector - 1) / bytesPerSector;
    return rootOffset() + rootSectors * bytesPerSector;
  }
  uint32_t clusterBytes() const { return bytesPerSector * sectorsPerCluster; }
  uint64_t clusterOffset(uint32_t cluster) const {
    return dataOffset() + uint64_t{cluster - 2} * clusterBytes();
  }
  uint32_t maxCluster() const { return clusterCount + 1; }
  bool validCluster(uint32_t cluster) const { return cluster >= 2 && cluster <= maxCluster(); }
};

/// Reads the BIOS parameter block of a boot sector (at least 64 bytes).
/// Returns none, with the reason in `problem`, when the numbers cannot
/// describe a FAT12 or FAT16 volume.
std::optional<FatGeometry> parseBootSector(platform::ByteView sector, std::string& problem);

/// The fixed layout of a DOS 1 floppy (160K, 180K, 320K, 360K), which has no
/// parameter block, recognised by the media byte that opens its FAT.
std::optional<FatGeometry> legacyFloppyGeometry(uint8_t media);

/// Where the FAT volume of a medium starts and how it is laid out: a boot
/// sector at offset 0, else the first FAT partition of an MBR, else a DOS 1
/// floppy. Notes what it had to give up on in `problems`.
std::optional<FatGeometry> locateVolume(FatSource& source, std::vector<std::string>& problems);

/// What a FAT entry says about the cluster after it.
enum class ChainStep { Next, End, Broken };

/// An open volume. The first FAT is read once; directories and files are
/// read cluster by cluster when asked for.
class FatVolume {
 public:
  /// Opens the volume on `source`; nullptr when it holds none that can be read.
  static std::shared_ptr<FatVolume> open(std::shared_ptr<FatSource> source,
                                         std::vector<std::string>& problems);

  const FatGeometry& geometry() const { return geometry_; }
  FatSource& source() { return *source_; }

  /// The FAT entry of `cluster`; `readable` is false past the readable FAT.
  uint32_t fatEntry(uint32_t cluster, bool& readable) const;
  /// Follows the chain from `cluster`; `next` receives the following cluster.
  ChainStep step(uint32_t cluster, uint32_t& next) const;
  /// The clusters of the chain that starts at `first`, at most `limit` of
  /// them. Stops at the end mark, and at a free, bad, out-of-range or
  /// repeated cluster, which sets `broken`.
  std::vector<uint32_t> chain(uint32_t first, size_t limit, bool& broken) const;
  /// Clusters whose FAT entry is 0; entries that cannot be read are not free.
  uint32_t freeClusters() const;

  /// Reads up to n bytes of the medium at an absolute offset.
  size_t read(uint64_t offset, void* buffer, size_t n) {
    return source_->readAt(offset, buffer, n);
  }
  /// Writes n bytes of the medium at an absolute offset.
  bool write(uint64_t offset, const void* data, size_t n) {
    return source_->writeAt(offset, data, n);
  }
  /// Writes the patches as one change (see FatSource::writePatches).
  bool write(const std::vector<platform::Patch>& patches) { return source_->writePatches(patches); }

 private:
  FatVolume(std::shared_ptr<FatSource> source, const FatGeometry& g)
      : source_(std::move(source)), geometry_(g) {}
  std::shared_ptr<FatSource> source_;
  FatGeometry geometry_;
  std::vector<uint8_t> fat_;
};

}  // namespace media
