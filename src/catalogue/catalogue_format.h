#pragma once
// The layout of the catalogue file, for its codec (catalogue_codec.h).
//
// A catalogue file holds, in this order:
//   - the magic line "DRAVENTO" and a version line, each ended by a line feed;
//   - three 16-bit counts: volumes, subdirectories (entry 0 "Root" always
//     among them) and files;
//   - one 26-byte volume record per volume;
//   - one subdirectory record per subdirectory: a 16-bit volume index and the
//     path as a text line;
//   - one file record per file: 25 bytes of fields, then the comment and
//     the category, each a marker byte (a blank: none) and, after any other
//     marker, a text line. Files of release 1 (a version line that starts
//     with "1") have no category.
// Numbers are little-endian. Text lines end in a line feed and keep all
// eight bits of their bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "catalogue/catalogue.h"
#include "catalogue/storable_text.h"
#include "platform/byte_view.h"

namespace catalogue {

/// The magic line; a file whose first line is anything else is no catalogue.
constexpr const char* kCatalogueMagic = "DRAVENTO";
/// The version line writers put; readers take any version.
constexpr const char* kCatalogueVersion = "3.1";

/// Room of the text lines of the file (characters before the line feed).
constexpr uint16_t kMagicRoom = 8;
constexpr uint16_t kVersionRoom = 6;
constexpr uint16_t kTextRoom = kLongestText;

/// A count that no catalogue holds: a header with it is damaged.
constexpr uint16_t kBadCount = 0xFFFF;

/// Marker bytes before a comment or category: none, or a text line follows
/// (readers take any marker but the blank as the second).
constexpr char kNoTextMarker = ' ';
constexpr char kTextMarker = 'C';

/// True for the version line of a release 1 file, whose files have no category.
inline bool isRelease1(std::string_view version) { return !version.empty() && version[0] == '1'; }

/// The three counts of the header.
struct CatalogueCounts {
  uint16_t volumes = 0;
  uint16_t dirs = 0;
  uint16_t files = 0;
};

/// Size of a volume record and of the fields of a file record.
constexpr size_t kVolumeRecordSize = 26;
constexpr size_t kFileFieldsSize = 25;

/// Byte offsets in a volume record.
namespace volume_record {
constexpr size_t kName = 0;  // 11 characters, blank-padded, no terminator
constexpr size_t kNameLength = 11;
constexpr size_t kTotalBytes = 11;  // 32-bit
constexpr size_t kFreeBytes = 15;   // 32-bit
constexpr size_t kFileCount = 19;
constexpr size_t kDirCount = 21;
constexpr size_t kIndexedDate = 23;
constexpr size_t kBootable = 25;  // one character
}  // namespace volume_record

/// Byte offsets in the fields of a file record.
namespace file_record {
constexpr size_t kName = 0;  // 9 bytes: up to 8 characters and a terminator
constexpr size_t kNameBytes = 9;
constexpr size_t kExt = 9;  // 4 bytes: up to 3 characters and a terminator
constexpr size_t kExtBytes = 4;
constexpr size_t kDate = 13;
constexpr size_t kTime = 15;
constexpr size_t kSize = 17;    // 32-bit
constexpr size_t kVolume = 21;  // bits 0-14 volume index, bit 15 ARC_MEMBER
constexpr size_t kDir = 23;     // subdirectory index, or the archive's file index
}  // namespace file_record

static_assert(volume_record::kBootable + 1 == kVolumeRecordSize);
static_assert(file_record::kDir + 2 == kFileFieldsSize);

/// A volume from its stored record.
inline void decodeVolume(const unsigned char* b, VolumeEntry& v) {
  std::memcpy(v.name, b + volume_record::kName, volume_record::kNameLength);
  v.name[volume_record::kNameLength] = '\0';
  v.totalBytes = platform::loadLe32(b + volume_record::kTotalBytes);
  v.freeBytes = platform::loadLe32(b + volume_record::kFreeBytes);
  v.fileCount = platform::loadLe16(b + volume_record::kFileCount);
  v.dirCount = platform::loadLe16(b + volume_record::kDirCount);
  v.indexedDate = platform::loadLe16(b + volume_record::kIndexedDate);
  v.bootable = static_cast<char>(b[volume_record::kBootable]);
}

/// The stored record of a volume.
inline void encodeVolume(const VolumeEntry& v, unsigned char* b) {
  std::memcpy(b + volume_record::kName, v.name, volume_record::kNameLength);
  platform::storeLe32(b + volume_record::kTotalBytes, v.totalBytes);
  platform::storeLe32(b + volume_record::kFreeBytes, v.freeBytes);
  platform::storeLe16(b + volume_record::kFileCount, v.fileCount);
  platform::storeLe16(b + volume_record::kDirCount, v.dirCount);
  platform::storeLe16(b + volume_record::kIndexedDate, v.indexedDate);
  b[volume_record::kBootable] = static_cast<unsigned char>(v.bootable);
}

/// A file's fields from their stored bytes; the name and extension always
/// end in a terminator, whatever the file held in their last byte.
inline void decodeFileFields(const unsigned char* b, FileEntry& f) {
  std::memcpy(f.name, b + file_record::kName, file_record::kNameBytes);
  f.name[file_record::kNameBytes - 1] = '\0';
  std::memcpy(f.ext, b + file_record::kExt, file_record::kExtBytes);
  f.ext[file_record::kExtBytes - 1] = '\0';
  f.date = platform::loadLe16(b + file_record::kDate);
  f.time = platform::loadLe16(b + file_record::kTime);
  f.size = platform::loadLe32(b + file_record::kSize);
  f.volume = platform::loadLe16(b + file_record::kVolume);
  f.dir = platform::loadLe16(b + file_record::kDir);
}

/// The stored bytes of a file's fields.
inline void encodeFileFields(const FileEntry& f, unsigned char* b) {
  std::memcpy(b + file_record::kName, f.name, file_record::kNameBytes);
  std::memcpy(b + file_record::kExt, f.ext, file_record::kExtBytes);
  platform::storeLe16(b + file_record::kDate, f.date);
  platform::storeLe16(b + file_record::kTime, f.time);
  platform::storeLe32(b + file_record::kSize, f.size);
  platform::storeLe16(b + file_record::kVolume, f.volume);
  platform::storeLe16(b + file_record::kDir, f.dir);
}

}  // namespace catalogue
