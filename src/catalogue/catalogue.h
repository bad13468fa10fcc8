#pragma once
// The in-memory catalogue: disks, their subdirectories and their files.

#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/owned_text.h"
#include "catalogue/record_arena.h"
#include "catalogue/record_ref.h"

namespace catalogue {

/// Bit 15 of FileEntry::volume: the entry is a member of an ARC archive.
constexpr uint16_t ARC_MEMBER = 0x8000;

/// One indexed disk.
struct VolumeEntry {
  char name[12] = {};  // 11 characters, blank-padded, terminated
  uint32_t totalBytes = 0;
  uint32_t freeBytes = 0;
  uint16_t fileCount = 0;
  uint16_t dirCount = 0;
  uint16_t indexedDate = 0;
  char bootable = 'N';
};

/// One file or ARC member: the 25 stored bytes and the two texts.
struct FileEntry {
  char name[9] = {};
  char ext[4] = {};
  uint16_t date = 0;
  uint16_t time = 0;
  uint32_t size = 0;
  uint16_t volume = 0;  // bits 0-14 volume index, bit 15 ARC_MEMBER
  uint16_t dir = 0;     // subdirectory index, or the archive's file index
  OwnedText comment;
  OwnedText category;

  bool isArcMember() const { return volume & ARC_MEMBER; }
  uint16_t volumeIndex() const { return volume & 0x7FFF; }
};

/// A slot of the file table: a record on the heap or in the arena.
using FileRef = RecordRef<FileEntry>;

/// The catalogue tables, sized for the configured maxima.
struct Catalogue {
  Catalogue() = default;
  Catalogue(Catalogue&&) = default;
  /// Member by member: the tables let their records go before the arena
  /// that may hold them is replaced.
  Catalogue& operator=(Catalogue&&) = default;
  /// Lets the records go while the arena that may hold them is still there.
  ~Catalogue() {
    files.clear();
    dirPath.clear();
  }

  std::vector<std::unique_ptr<VolumeEntry>> volumes;
  uint16_t volumeCount = 0;
  std::vector<uint16_t> dirVolume;  // the volume of each subdirectory entry
  std::vector<OwnedText> dirPath;   // the path of each subdirectory entry
  uint16_t dirCount = 0;
  std::vector<FileRef> files;
  uint16_t fileCount = 0;
  std::vector<uint16_t> order;
  bool unsaved = false;
  std::optional<std::string> catalogueFileName;
  /// Where a load puts the file records and the texts; given back at once
  /// when the catalogue is freed. Last, so that it is replaced after the
  /// tables let go of what it holds.
  RecordArena arena;

  /// Table capacities (the maxima the tables were allocated for).
  uint16_t maxFiles() const { return static_cast<uint16_t>(files.size()); }
  uint16_t maxDisks() const { return static_cast<uint16_t>(volumes.size()); }
  uint16_t maxSubdirs() const { return static_cast<uint16_t>(dirPath.size()); }

  /// File `i` and volume `i` (below their counts).
  FileEntry& file(uint16_t i) {
    assert(i < fileCount && files[i]);
    return *files[i];
  }
  const FileEntry& file(uint16_t i) const {
    assert(i < fileCount && files[i]);
    return *files[i];
  }
  VolumeEntry& volume(uint16_t i) {
    assert(i < volumeCount && volumes[i]);
    return *volumes[i];
  }
  const VolumeEntry& volume(uint16_t i) const {
    assert(i < volumeCount && volumes[i]);
    return *volumes[i];
  }
  /// The file an entry stands for in listings: the archive for a member.
  const FileEntry& holder(uint16_t i) const {
    const FileEntry& f = file(i);
    if (f.isArcMember() && f.dir < fileCount) return file(f.dir);
    return f;
  }

  /// Asks the processor to fetch what a walk in `order` reads soon, for
  /// the entry at `position`: its slot of the file table a few entries
  /// ahead, its record a few after that, so that the walk seldom waits.
  void prefetchInOrder(uint16_t position) const {
    constexpr unsigned kSlotAhead = 16, kRecordAhead = 8;
    if (position + kSlotAhead < fileCount) __builtin_prefetch(&files[order[position + kSlotAhead]]);
    if (position + kRecordAhead < fileCount)
      __builtin_prefetch(files[order[position + kRecordAhead]].get());
  }
};

/// Checks, in debug and sanitizer builds, what every command relies on: the
/// counts are within the tables' capacities, every counted record exists
/// and `order` holds file indexes only. Compiles to nothing where NDEBUG is
/// set.
inline void assertConsistent([[maybe_unused]] const Catalogue& cat) {
#ifndef NDEBUG
  assert(cat.fileCount <= cat.maxFiles() && cat.order.size() == cat.files.size());
  assert(cat.volumeCount <= cat.maxDisks());
  assert(cat.dirCount <= cat.maxSubdirs() && cat.dirVolume.size() == cat.dirPath.size());
  for (uint16_t i = 0; i < cat.fileCount; ++i) assert(cat.files[i] && cat.order[i] < cat.fileCount);
  for (uint16_t i = 0; i < cat.volumeCount; ++i) assert(cat.volumes[i]);
#endif
}

/// As assertConsistent, and every index a record holds points into the
/// tables (as a loaded catalogue's must): entry 0 exists, subdirectories
/// and files name existing disks, files existing subdirectories, members an
/// existing archive that is no member itself.
inline void assertIndexesInRange([[maybe_unused]] const Catalogue& cat) {
#ifndef NDEBUG
  assertConsistent(cat);
  assert(cat.dirCount >= 1);
  for (uint16_t i = 1; i < cat.dirCount; ++i) assert(cat.dirVolume[i] < cat.volumeCount);
  for (uint16_t i = 0; i < cat.fileCount; ++i) {
    const FileEntry& f = *cat.files[i];
    assert(f.volumeIndex() < cat.volumeCount);
    if (f.isArcMember()) {
      assert(f.dir < cat.fileCount && !cat.files[f.dir]->isArcMember());
    } else {
      assert(f.dir < cat.dirCount);
    }
  }
#endif
}

/// The path of the subdirectory entry `f.dir`; "" when there is no such entry.
inline const char* dirPathOf(const Catalogue& cat, const FileEntry& f) {
  return f.dir < cat.dirCount ? cat.dirPath[f.dir].c_str() : "";
}
/// The name of the disk `f` is on; "" when there is no such disk.
inline const char* volumeNameOf(const Catalogue& cat, const FileEntry& f) {
  uint16_t v = f.volumeIndex();
  return v < cat.volumeCount ? cat.volume(v).name : "";
}

/// True when the tables exist and have the room the given maxima ask for
/// (a subdirectory maximum of 0 asks for the one slot entry 0 needs).
bool tablesSizedFor(const Catalogue& cat, uint16_t maxFiles, uint16_t maxDisks,
                    uint16_t maxSubdirs);
/// Allocates the tables for the given maxima (freeing the old catalogue when
/// the maxima changed) and creates subdirectory entry 0 "Root"; a subdirectory
/// maximum of 0 still gets the one slot that entry needs.
void allocateCatalogue(Catalogue& cat, uint16_t maxFiles, uint16_t maxDisks, uint16_t maxSubdirs);
/// Frees every record and string, entry 0 included; counts become 0.
void freeCatalogue(Catalogue& cat);
/// Creates entry 0 "Root" and sets dirCount to 1.
void createRootEntry(Catalogue& cat);
/// Removes the first volume named `name` (11 characters) with its files and
/// subdirectories; false when the name is not there.
bool removeVolume(Catalogue& cat, const char* name);
/// The index of the first volume named `name` (11 characters), or none.
std::optional<uint16_t> findVolume(const Catalogue& cat, const char* name);
/// Pads a typed name on the right with blanks to 11 characters (longer names
/// are cut).
std::string padVolumeName(const std::string& typed);

}  // namespace catalogue
