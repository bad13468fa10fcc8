#pragma once
// The sort keys of the last sort dialogue or backup check, and the other
// sort state the listings share.

#include <array>
#include <cstdint>

namespace program {

/// Sort key numbers as the dialogue offers them (11 only from the backup check).
enum SortKey : uint16_t {
  kUnsorted = 0,
  kFileName = 1,
  kExtension = 2,
  kDiskName = 3,
  kSubdirectory = 4,
  kSize = 5,
  kDateTime = 6,
  kCategory = 7,
  kComment = 8,
  kArcName = 9,
  kArcExtension = 10,
  kOnBackupDisk = 11,
};

/// The order of the volume listing. Its question takes "0" and "1", and
/// "U" (the catalogue order) as well, which it does not offer.
enum class VolumeOrder : uint16_t { ByName, ByFreeSpace, Catalogue };

/// Up to ten sort keys (eleven places), each increasing (+1) or decreasing (-1);
/// plus the disk under backup check and the volume listing's sort choice.
struct SortKeys {
  uint16_t keyCount = 0;
  std::array<uint16_t, 11> keys{};
  std::array<int16_t, 11> directions{};
  /// Index in `volumes` of the disk under backup check (read by key 11).
  uint16_t backupDisk = 0;
  /// The order of the last volume listing.
  VolumeOrder volumeOrder = VolumeOrder::ByName;
};

}  // namespace program
