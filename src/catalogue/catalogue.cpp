/*
 * Creates, empties and searches the catalogue's tables and takes single disks out of them.
 * Allocation fixes the table sizes, while the counts tell how many leading slots are in use;
 * freeing empties the slots but keeps the sizes. Records refer to each other by table index, so
 * removing a disk closes the gaps in the tables and then has to renumber what pointed past them.
 */
#include "catalogue/catalogue.h"

#include <cstring>

namespace catalogue {

// Does nothing before the tables are allocated, as there is no slot 0 to fill.
void createRootEntry(Catalogue& cat) {
  if (cat.dirPath.empty()) return;
  cat.dirPath[0].set("Root");
  cat.dirVolume[0] = 0;
  cat.dirCount = 1;
}

bool tablesSizedFor(const Catalogue& cat, uint16_t maxFiles, uint16_t maxDisks,
                    uint16_t maxSubdirs) {
  // Entry 0 "Root" always needs its slot.
  if (maxSubdirs == 0) maxSubdirs = 1;
  return !cat.dirPath.empty() && cat.maxFiles() == maxFiles && cat.maxDisks() == maxDisks &&
         cat.maxSubdirs() == maxSubdirs;
}

void allocateCatalogue(Catalogue& cat, uint16_t maxFiles, uint16_t maxDisks, uint16_t maxSubdirs) {
  // Tables that already fit are kept with their contents; only a change of size discards the
  // records.
  if (tablesSizedFor(cat, maxFiles, maxDisks, maxSubdirs)) return;
  if (maxSubdirs == 0) maxSubdirs = 1;
  // Freeing walks the old tables by the old counts, so it must come before the tables are
  // replaced.
  if (!cat.dirPath.empty()) freeCatalogue(cat);
  cat.files = std::vector<FileRef>(maxFiles);
  cat.order = std::vector<uint16_t>(maxFiles, 0);
  cat.dirPath = std::vector<OwnedText>(maxSubdirs);
  cat.dirVolume = std::vector<uint16_t>(maxSubdirs, 0);
  cat.volumes = std::vector<std::unique_ptr<VolumeEntry>>(maxDisks);
  cat.fileCount = cat.volumeCount = 0;
  cat.dirCount = 0;
  createRootEntry(cat);
  assertConsistent(cat);
}

void freeCatalogue(Catalogue& cat) {
  for (uint16_t i = 0; i < cat.volumeCount; ++i) cat.volumes[i].reset();
  for (uint16_t i = 0; i < cat.dirCount; ++i) {
    cat.dirPath[i].reset();
    cat.dirVolume[i] = 0;
  }
  for (uint16_t i = 0; i < cat.fileCount; ++i) cat.files[i].reset();
  cat.fileCount = cat.volumeCount = cat.dirCount = 0;
  // Nothing refers to the arena any more: its blocks go at once.
  cat.arena.release();
}

std::optional<uint16_t> findVolume(const Catalogue& cat, const char* name) {
  // A name of another length matches nothing, so typed names need padVolumeName first: "DISK1"
  // gets six blanks.
  if (std::strlen(name) != 11) return std::nullopt;
  for (uint16_t i = 0; i < cat.volumeCount; ++i) {
    if (std::memcmp(cat.volumes[i]->name, name, 11) == 0) return i;
  }
  return std::nullopt;
}

std::string padVolumeName(const std::string& typed) {
  std::string padded = typed.substr(0, 11);
  padded.resize(11, ' ');
  return padded;
}

bool removeVolume(Catalogue& cat, const char* name) {
  assertConsistent(cat);
  std::optional<uint16_t> found = findVolume(cat, name);
  if (!found) return false;
  const uint16_t v = *found;

  for (uint16_t i = v; i + 1 < cat.volumeCount; ++i) cat.volumes[i] = std::move(cat.volumes[i + 1]);
  // When the last disk is removed the loop above moves nothing, and this reset is what frees its
  // record.
  cat.volumes[cat.volumeCount - 1].reset();
  --cat.volumeCount;

  // r counts the files dropped so far, and each survivor moves down by r. With files on disks 0,
  // 1, 1, 2 and disk 1 removed, the last goes from slot 3 to slot 1 and its disk becomes 1.
  uint16_t r = 0;
  for (uint16_t i = 0; i < cat.fileCount; ++i) {
    if (r > 0) cat.files[i - r] = std::move(cat.files[i]);
    FileEntry& f = *cat.files[i - r];
    uint16_t vi = f.volumeIndex();
    if (vi > v) {
      // The member bit is masked out and put back, so that only the disk index drops: 0x8003
      // becomes 0x8002.
      f.volume = static_cast<uint16_t>((f.volume & ARC_MEMBER) | (vi - 1));
      if (f.isArcMember()) f.dir = static_cast<uint16_t>(f.dir - r);
    } else if (vi == v) {
      cat.files[i - r].reset();
      ++r;
    }
  }
  cat.fileCount = static_cast<uint16_t>(cat.fileCount - r);
  // The old order may hold indexes beyond the new count, so it restarts in table order and any
  // sorting is lost.
  for (uint16_t i = 0; i < cat.fileCount; ++i) cat.order[i] = i;

  uint16_t d = 0, first = 0;
  // Starts at 1 because "Root" carries volume 0 and would otherwise be removed with disk 0.
  for (uint16_t i = 1; i < cat.dirCount; ++i) {
    if (d > 0) {
      cat.dirPath[i - d] = std::move(cat.dirPath[i]);
      cat.dirVolume[i - d] = cat.dirVolume[i];
    }
    uint16_t j = static_cast<uint16_t>(i - d);
    if (cat.dirVolume[j] == v) {
      cat.dirPath[j].reset();
      if (d == 0) first = i;
      ++d;
    } else if (cat.dirVolume[j] > v) {
      --cat.dirVolume[j];
    }
  }
  if (d > 0) {
    for (uint16_t i = 0; i < cat.fileCount; ++i) {
      FileEntry& f = *cat.files[i];
      if (!f.isArcMember() && f.dir >= first) f.dir = static_cast<uint16_t>(f.dir - d);
    }
    for (uint16_t i = static_cast<uint16_t>(cat.dirCount - d); i < cat.dirCount; ++i) {
      cat.dirPath[i].reset();
      cat.dirVolume[i] = 0;
    }
  }
  cat.dirCount = static_cast<uint16_t>(cat.dirCount - d);
  assertConsistent(cat);
  return true;
}

}  // namespace catalogue
