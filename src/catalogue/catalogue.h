#pragma once
// The in-memory catalogue: disks, their subdirectories and their files, as
// plain values in tables, and the texts they hold in one pool.

#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "catalogue/catalogue_notes.h"
#include "catalogue/text_pool.h"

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
  uint32_t notes = kNoNotes;  // its notes in the companion index (see CatalogueNotes)
};

/// One subdirectory of one disk.
struct DirEntry {
  uint16_t volume = 0;  // the disk it is on (no meaning for entry 0)
  TextId path;          // "\\UTIL\\ARC"; entry 0 is "Root"
};

/// One file or ARC member: the 25 stored bytes and its two texts.
struct FileEntry {
  char name[9] = {};
  char ext[4] = {};
  uint16_t date = 0;
  uint16_t time = 0;
  uint32_t size = 0;
  uint16_t volume = 0;  // bits 0-14 volume index, bit 15 ARC_MEMBER
  uint16_t dir = 0;     // subdirectory index, or the archive's file index
  TextId comment;
  TextId category;
  uint32_t notes = kNoNotes;  // its notes in the companion index (see CatalogueNotes)

  bool isArcMember() const { return volume & ARC_MEMBER; }
  uint16_t volumeIndex() const { return volume & 0x7FFF; }
};

static_assert(std::is_trivially_copyable_v<VolumeEntry>);
static_assert(std::is_trivially_copyable_v<DirEntry>);
static_assert(std::is_trivially_copyable_v<FileEntry>);

/// The largest counts the tables are made for (the configured maxima).
struct CatalogueLimits {
  uint16_t maxFiles = 0;
  uint16_t maxDisks = 0;
  uint16_t maxSubdirs = 0;
};

/// The catalogue: a table of disks, one of subdirectories (entry 0 "Root"
/// first) and one of files, each holding exactly the entries in use, the
/// order in which listings walk the files, and the pool of their texts.
struct Catalogue {
  std::vector<VolumeEntry> volumes;
  std::vector<DirEntry> dirs;
  std::vector<FileEntry> files;
  /// A permutation of the file indexes: the order listings walk.
  std::vector<uint16_t> order;
  TextPool texts;
  /// What the companion index keeps of the records, while it is kept.
  CatalogueNotes notes;
  bool unsaved = false;
  std::optional<std::string> catalogueFileName;
  /// What the tables were made for; 0 subdirectories before they are made.
  CatalogueLimits capacity;

  uint16_t volumeCount() const { return static_cast<uint16_t>(volumes.size()); }
  uint16_t dirCount() const { return static_cast<uint16_t>(dirs.size()); }
  uint16_t fileCount() const { return static_cast<uint16_t>(files.size()); }
  uint16_t maxFiles() const { return capacity.maxFiles; }
  uint16_t maxDisks() const { return capacity.maxDisks; }
  uint16_t maxSubdirs() const { return capacity.maxSubdirs; }

  /// File `i` and volume `i` (below their counts).
  FileEntry& file(uint16_t i) {
    assert(i < files.size());
    return files[i];
  }
  const FileEntry& file(uint16_t i) const {
    assert(i < files.size());
    return files[i];
  }
  VolumeEntry& volume(uint16_t i) {
    assert(i < volumes.size());
    return volumes[i];
  }
  const VolumeEntry& volume(uint16_t i) const {
    assert(i < volumes.size());
    return volumes[i];
  }
  /// The file an entry stands for in listings: the archive for a member.
  const FileEntry& holder(uint16_t i) const {
    const FileEntry& f = file(i);
    if (f.isArcMember() && f.dir < files.size()) return files[f.dir];
    return f;
  }

  /// A text of the pool; "" when absent.
  std::string_view text(TextId id) const { return texts.view(id); }
  const char* c_str(TextId id) const { return texts.c_str(id); }
  /// A new text in the pool, kept as the catalogue keeps texts.
  TextId addText(std::string_view text) { return texts.add(text); }

  /// Appends a file at the end of the table and of the order; its index.
  uint16_t appendFile(const FileEntry& f) {
    assert(files.size() < capacity.maxFiles);
    files.push_back(f);
    order.push_back(static_cast<uint16_t>(files.size() - 1));
    return static_cast<uint16_t>(files.size() - 1);
  }
  /// Appends a subdirectory of `volume`; its index.
  uint16_t appendSubdirectory(uint16_t volume, std::string_view path) {
    assert(dirs.size() < capacity.maxSubdirs);
    dirs.push_back(DirEntry{volume, addText(path)});
    return static_cast<uint16_t>(dirs.size() - 1);
  }
};

/// Checks, in debug and sanitizer builds, what every command relies on: the
/// counts are within the tables' capacities, entry 0 exists and `order` is
/// a permutation of the file indexes. Compiles to nothing where NDEBUG is
/// set.
inline void assertConsistent([[maybe_unused]] const Catalogue& cat) {
#ifndef NDEBUG
  assert(cat.fileCount() <= cat.maxFiles() && cat.order.size() == cat.files.size());
  assert(cat.volumeCount() <= cat.maxDisks());
  assert(cat.dirCount() <= cat.maxSubdirs());
  std::vector<bool> seen(cat.files.size());
  for (uint16_t i : cat.order) {
    assert(i < cat.files.size() && !seen[i]);
    seen[i] = true;
  }
#endif
}

/// As assertConsistent, and every index a record holds points into the
/// tables (as a loaded catalogue's must): entry 0 exists, subdirectories
/// and files name existing disks, files existing subdirectories, members an
/// existing archive that is no member itself.
inline void assertIndexesInRange([[maybe_unused]] const Catalogue& cat) {
#ifndef NDEBUG
  assertConsistent(cat);
  assert(cat.dirCount() >= 1);
  for (uint16_t i = 1; i < cat.dirCount(); ++i) assert(cat.dirs[i].volume < cat.volumeCount());
  for (const FileEntry& f : cat.files) {
    assert(f.volumeIndex() < cat.volumeCount());
    if (f.isArcMember()) {
      assert(f.dir < cat.fileCount() && !cat.files[f.dir].isArcMember());
    } else {
      assert(f.dir < cat.dirCount());
    }
  }
#endif
}

/// The path of subdirectory entry `d`; "" when there is no such entry.
inline const char* dirPath(const Catalogue& cat, uint16_t d) {
  return d < cat.dirCount() ? cat.c_str(cat.dirs[d].path) : "";
}
/// The path of the subdirectory entry `f.dir`; "" when there is no such entry.
inline const char* dirPathOf(const Catalogue& cat, const FileEntry& f) {
  return dirPath(cat, f.dir);
}
/// The name of the disk `f` is on; "" when there is no such disk.
inline const char* volumeNameOf(const Catalogue& cat, const FileEntry& f) {
  uint16_t v = f.volumeIndex();
  return v < cat.volumeCount() ? cat.volume(v).name : "";
}

/// True when the tables are made and for the given maxima (a subdirectory
/// maximum of 0 asks for the one slot entry 0 needs).
bool tablesSizedFor(const Catalogue& cat, uint16_t maxFiles, uint16_t maxDisks,
                    uint16_t maxSubdirs);
/// Makes the tables for the given maxima (emptying the catalogue when the
/// maxima changed) and creates subdirectory entry 0 "Root"; a subdirectory
/// maximum of 0 still gets the one slot that entry needs.
void allocateCatalogue(Catalogue& cat, uint16_t maxFiles, uint16_t maxDisks, uint16_t maxSubdirs);
/// Empties the catalogue, entry 0 and every text included; counts become 0.
void freeCatalogue(Catalogue& cat);
/// Creates entry 0 "Root" (the only subdirectory entry) in an empty catalogue.
void createRootEntry(Catalogue& cat);
/// Removes the first volume named `name` (11 characters) with its files and
/// subdirectories; false when the name is not there.
bool removeVolume(Catalogue& cat, const char* name);
/// The index of the first volume named `name` (11 characters), or none.
std::optional<uint16_t> findVolume(const Catalogue& cat, const char* name);
/// Pads a typed name on the right with blanks to 11 characters (longer names
/// are cut).
std::string padVolumeName(const std::string& typed);
/// A volume name without the blanks that pad it to 11 characters.
std::string_view unpaddedVolumeName(std::string_view padded);

}  // namespace catalogue
