#pragma once
// What the companion index holds, as plain rows: the catalogue file the
// index was written with, its settings, a row for each disk and one for
// each file and archive member. Texts are UTF-8. Disks and files are
// numbered from 1 in the order the catalogue has them; a file names its
// disk by that number, and what identifies it in the catalogue (directory,
// 8.3 name and extension, the archive that holds it) is kept beside its
// number so that a reader can match the rows to the catalogue's records.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checksum/sha1.h"

namespace companion {

/// The checksums of a run of bytes whose length is kept beside them.
struct Sums {
  uint32_t crc32 = 0;
  checksum::Sha1Digest sha1{};
  bool operator==(const Sums&) const = default;
};

/// A moment on the local clock, to the second.
struct Timestamp {
  uint16_t year = 1980;
  uint8_t month = 1;
  uint8_t day = 1;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  bool operator==(const Timestamp&) const = default;
};

/// The catalogue file the rows belong with: its size and SHA-1 when the
/// index was written. An index whose catalogue is no longer that file is
/// out of step with it.
struct CatalogueStamp {
  uint64_t size = 0;
  checksum::Sha1Digest sha1{};
  bool operator==(const CatalogueStamp&) const = default;
};

struct CompanionSettings {
  bool fillChecksums = false;  // reading a disk reads its files' bytes for their checksums
  bool operator==(const CompanionSettings&) const = default;
};

struct DiskRow {
  uint32_t number = 0;                  // the disk's place in the catalogue, from 1
  std::string name;                     // the disk's name as the catalogue has it
  std::string sourcePath;               // where it was read from; "" when not known
  std::string sourceKind;               // what it was read as ("raw image", "directory", ...); ""
  std::optional<uint64_t> sourceSize;   // the image file's size when read
  std::optional<Sums> image;            // of those sourceSize bytes
  std::optional<uint64_t> sectorsSize;  // the bytes of its sectors, decoded
  std::optional<Sums> sectors;          // of those, the same whatever the container
  std::optional<Timestamp> indexedAt;
  bool operator==(const DiskRow&) const = default;
};

/// The kind of CRC an archive stores for a member: CRC-16 as ARC and LHA
/// keep it (the polynomial 0xA001, reflected), CRC-32 as ZIP and ARJ do.
enum class MemberCrcKind { Crc16, Crc32 };

struct MemberCrc {
  MemberCrcKind kind = MemberCrcKind::Crc32;
  uint32_t value = 0;
  bool operator==(const MemberCrc&) const = default;
};

struct FileRow {
  uint32_t disk = 0;                    // the number of its disk
  uint32_t number = 0;                  // its place among the disk's files in the catalogue, from 1
  std::string directory;                // its subdirectory's path; "" at the root
  std::string name;                     // the 8.3 name
  std::string extension;                // and extension, as the catalogue has them
  std::string holder;                   // the archive that holds it; "" for a file of its own
  std::optional<std::string> longName;  // the name as the medium has it
  std::optional<uint64_t> contentSize;  // the size its checksums were taken over
  std::optional<Sums> content;          // of those bytes
  std::optional<MemberCrc> memberCrc;   // what its archive's header stores
  bool operator==(const FileRow&) const = default;
};

struct CompanionRows {
  std::optional<CatalogueStamp> catalogue;
  CompanionSettings settings;
  std::vector<DiskRow> disks;  // by number
  std::vector<FileRow> files;  // by disk, then number
  bool operator==(const CompanionRows&) const = default;
};

}  // namespace companion
