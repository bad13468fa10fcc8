#pragma once
// Directory entries of a FAT volume: the 32-byte slots read into entries as
// a DOS directory search sees them, and the reading of a whole directory.

#include <cstdint>
#include <string>
#include <vector>

#include "media/fat_volume.h"
#include "platform/byte_view.h"

namespace media {

/// One live directory entry.
struct FatEntry {
  std::string name;          // NAME.EXT as a search reports it, made safe (see below)
  uint8_t rawName[11] = {};  // the stored 8 + 3 name field (05h restored to E5h)
  uint8_t attributes = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  uint32_t cluster = 0;
  uint32_t size = 0;
  uint32_t slot = 0;  // index of the 32-byte slot in its directory
  /// The name as the disk shows it beyond its 8.3 name: the VFAT long name
  /// of the slots before it, or, without one, the 8.3 name in the lower
  /// case its entry asks for (as Windows NT marks it); made safe (see
  /// safeLongName). "" when the entry has neither.
  std::string longName;

  bool isLabel() const { return attributes & 0x08; }
  bool isDirectory() const { return (attributes & 0x10) && !isLabel(); }
  bool isDotEntry() const { return name == "." || name == ".."; }
};

/// The bytes of one directory and where they came from.
struct FatDirectoryData {
  std::vector<uint8_t> bytes;            // whole 32-byte slots only
  std::vector<uint64_t> clusterOffsets;  // medium offset of each cluster (subdirectories)
  bool damaged = false;                  // cut short by the end of the medium or a broken chain
};

/// Most slots a directory can have (as DOS allows).
constexpr uint32_t kMaxDirectorySlots = 65536;

/// Turns the 11-byte name field into NAME.EXT. Bytes that a name may not
/// hold and that would change what a path means (control characters, DEL,
/// \ / : * ? " < > | and a dot inside a field) become '_'. Returns "" for a
/// name whose 8-byte part is blank.
std::string formatEntryName(const uint8_t raw[11]);

/// Reads the live entries of a directory in their physical order: up to the
/// first slot that begins with 00h, skipping deleted slots (E5h), long-name
/// slots and entries without a usable name. The long-name slots before an
/// entry give its long name when they are whole: numbered down to 1 from
/// the one that says it is the last, each with the checksum of the entry's
/// 8.3 name; any other run of them is passed over.
std::vector<FatEntry> parseDirectory(platform::ByteView bytes);

/// The checksum of an 8.3 name field (as stored, 11 bytes) that its
/// long-name slots carry.
uint8_t shortNameChecksum(const uint8_t stored[11]);

/// The root directory region of the volume, as far as the medium holds it.
FatDirectoryData readRootDirectory(FatVolume& volume);

/// A subdirectory by its cluster chain, at most kMaxDirectorySlots slots.
FatDirectoryData readSubdirectory(FatVolume& volume, uint32_t firstCluster);

}  // namespace media
