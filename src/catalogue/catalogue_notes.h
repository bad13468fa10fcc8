#pragma once
// What the companion index keeps beside the catalogue, held with the
// catalogue while a program runs: for each file and disk read while the
// index was kept, its notes (long name, checksums, where the disk came
// from). A record finds its notes by the number it carries, so that the
// notes move with it wherever the record goes (a removal, a replacement);
// a record without notes carries kNoNotes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "companion/companion_rows.h"

namespace catalogue {

/// The notes number of a record that has none.
constexpr uint32_t kNoNotes = UINT32_MAX;

/// One file's or archive member's notes. Texts are UTF-8, made safe.
struct FileNotes {
  std::optional<std::string> longName;
  std::optional<uint64_t> contentSize;  // the bytes the checksums were taken over
  std::optional<companion::Sums> content;
  std::optional<companion::MemberCrc> memberCrc;
  bool operator==(const FileNotes&) const = default;
};

/// One disk's notes.
struct DiskNotes {
  std::string sourcePath;  // "" when not known
  std::string sourceKind;
  std::optional<uint64_t> sourceSize;
  std::optional<companion::Sums> image;
  std::optional<uint64_t> sectorsSize;
  std::optional<companion::Sums> sectors;
  std::optional<companion::Timestamp> indexedAt;
  bool operator==(const DiskNotes&) const = default;
};

/// The companion index in memory.
struct CatalogueNotes {
  /// The catalogue has a companion index: disks read take notes, and W
  /// writes the index beside the catalogue file.
  bool kept = false;
  /// The index's own settings (kept in it, not in the configuration).
  companion::CompanionSettings settings;
  std::vector<FileNotes> files;  // by FileEntry::notes
  std::vector<DiskNotes> disks;  // by VolumeEntry::notes
  /// False for a program that has no use for the index (GRIDLIST): a load
  /// leaves it unread.
  bool wanted = true;

  /// Forgets every note and the index itself (wanted stays).
  void clear() {
    kept = false;
    settings = companion::CompanionSettings();
    files.clear();
    disks.clear();
  }
  /// Keeps `notes` and gives the number they are found by.
  uint32_t add(FileNotes notes) {
    files.push_back(std::move(notes));
    return static_cast<uint32_t>(files.size() - 1);
  }
  uint32_t add(DiskNotes notes) {
    disks.push_back(std::move(notes));
    return static_cast<uint32_t>(disks.size() - 1);
  }
  /// The notes of number `n`; null for kNoNotes (or a number beyond them).
  const FileNotes* file(uint32_t n) const { return n < files.size() ? &files[n] : nullptr; }
  const DiskNotes* disk(uint32_t n) const { return n < disks.size() ? &disks[n] : nullptr; }
};

}  // namespace catalogue
