#pragma once
// The catalogue file format, in one place for everything that reads or
// writes it: the loader and writer of the catalogue and VOLMERGE's record
// copier and merge.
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

#include "catalogue/catalogue.h"
#include "catalogue/record_io.h"
#include "platform/byte_view.h"

namespace catalogue {

/// The magic line; a file whose first line is anything else is no catalogue.
constexpr const char* kCatalogueMagic = "DRAVENTO";
/// The version line writers put; readers take any version.
constexpr const char* kCatalogueVersion = "3.1";

/// Room of the text lines of the file (characters before the line feed).
constexpr uint16_t kMagicRoom = 8;
constexpr uint16_t kVersionRoom = 6;
constexpr uint16_t kTextRoom = 254;

/// A count that no catalogue holds: a header with it is damaged.
constexpr uint16_t kBadCount = 0xFFFF;

/// Marker bytes before a comment or category: none, or a text line follows
/// (readers take any marker but the blank as the second).
constexpr char kNoTextMarker = ' ';
constexpr char kTextMarker = 'C';

/// True for the version line of a release 1 file, whose files have no category.
inline bool isRelease1(const char* version) { return version[0] == '1'; }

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

/// How reading the two header lines ended.
enum class HeaderRead { Ok, ReadError, NotCatalogue };

/// Reads the magic line and the version line; the version goes to `version`
/// (kVersionRoom + 1 bytes). The end of the file in the magic line and a
/// version line that ends early or runs too long are read errors; any other
/// magic line is no catalogue.
HeaderRead readHeaderLines(RecordReader& in, char* version);

/// Reads the three counts; false at the end of the file, for kBadCount and
/// for a catalogue without entry 0 "Root".
bool readCounts(RecordReader& in, CatalogueCounts& counts);

/// Writes the magic line, the current version line and the counts.
void writeHeader(RecordWriter& out, const CatalogueCounts& counts);

/// Reads a subdirectory record: its volume index and its path (into `path`,
/// kTextRoom + 1 bytes; `length` up to its first terminator). False at the
/// end of the file or for a path that runs too long.
bool readSubdirectory(RecordReader& in, uint16_t& volume, char* path, size_t& length);

/// Writes a subdirectory record.
void writeSubdirectory(RecordWriter& out, uint16_t volume, const char* path, size_t length);

/// How reading a marked text ended.
enum class TextRead { None, Text, ReadError };

/// Reads a marker and, unless it is the blank, the text line after it (into
/// `text`, kTextRoom + 1 bytes; `length` up to its first terminator).
inline TextRead readMarkedText(RecordReader& in, char* text, size_t& length) {
  switch (const size_t plain = in.markedLine(kNoTextMarker, text, kTextRoom)) {
    case RecordReader::kBlank:
      return TextRead::None;
    case RecordReader::kNotPlain:
      break;
    default:
      length = plain;
      return TextRead::Text;
  }
  const int marker = in.getByte();
  if (marker < 0) return TextRead::ReadError;
  if (marker == kNoTextMarker) return TextRead::None;
  size_t read = 0;
  if (in.line(text, kTextRoom, read) != LineRead::Ok) return TextRead::ReadError;
  length = read;
  return TextRead::Text;
}

/// Writes the blank marker for no text (`text` null), else the text marker
/// and the text line.
inline void writeMarkedText(RecordWriter& out, const char* text, size_t length) {
  if (!text) {
    out.byte(kNoTextMarker);
    return;
  }
  const unsigned char marker = kTextMarker;
  out.lineAfter(&marker, 1, text, length);
}

}  // namespace catalogue
