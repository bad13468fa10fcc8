/*
 * Moves one disk's records out of a catalogue and into another, or back into the same one.
 * takeLastDisk cuts them off the ends of the tables and renumbers directories, archives, texts and
 * notes to start from the disk itself; appendDisk shifts those numbers to wherever the new tables
 * end. The two shifts must stay exact inverses.
 */
#include "catalogue/disk_records.h"

#include <algorithm>
#include <cassert>

namespace catalogue {

DiskRecords takeLastDisk(Catalogue& cat) {
  assert(cat.volumeCount() > 0);
  DiskRecords disk;
  disk.volume = cat.volumes.back();
  cat.volumes.pop_back();
  if (const DiskNotes* n = cat.notes.disk(disk.volume.notes)) {
    disk.diskNotes.push_back(*n);
    disk.volume.notes = 0;
  }
  // With the volume already popped, the count equals the index it had, which the asserts below
  // compare with.
  [[maybe_unused]] const uint16_t v = cat.volumeCount();
  const size_t firstDir = cat.dirs.size() - disk.volume.dirCount;
  const size_t firstFile = cat.files.size() - disk.volume.fileCount;
  assert(firstDir >= 1 && firstFile <= cat.files.size());
  for (size_t i = firstDir; i < cat.dirs.size(); ++i) {
    assert(cat.dirs[i].volume == v);
    disk.dirs.push_back(DirEntry{0, disk.texts.add(cat.text(cat.dirs[i].path))});
  }
  for (size_t i = firstFile; i < cat.files.size(); ++i) {
    FileEntry f = cat.files[i];
    assert(f.volumeIndex() == v);
    // Clears the volume number and keeps only the member flag, which isArcMember still needs
    // below.
    f.volume = static_cast<uint16_t>(f.volume & ARC_MEMBER);
    if (f.isArcMember()) {
      f.dir = static_cast<uint16_t>(f.dir - firstFile);
    } else if (f.dir != 0) {
      // Subdirectories count from 1 because 0 stays the root: with `firstDir` 2, directory 2
      // becomes 1, and appendDisk turns 1 into 1 + 2 - 1 = 2.
      f.dir = static_cast<uint16_t>(f.dir - firstDir + 1);
    }
    if (f.comment) f.comment = disk.texts.add(cat.text(f.comment));
    if (f.category) f.category = disk.texts.add(cat.text(f.category));
    if (const FileNotes* n = cat.notes.file(f.notes)) {
      disk.fileNotes.push_back(*n);
      f.notes = static_cast<uint32_t>(disk.fileNotes.size() - 1);
    }
    disk.files.push_back(f);
  }
  cat.dirs.resize(firstDir);
  cat.files.resize(firstFile);
  // Only the tail of the table went, so the indexes that remain need no renumbering.
  std::erase_if(cat.order, [&](uint16_t i) { return i >= firstFile; });
  assertConsistent(cat);
  return disk;
}

uint16_t appendDisk(Catalogue& cat, const DiskRecords& disk) {
  const uint16_t v = cat.volumeCount();
  assert(v < cat.maxDisks());
  // Both are read before anything is appended, since they are the offsets for all of the disk's
  // records.
  const uint16_t firstDir = cat.dirCount();
  const uint16_t firstFile = cat.fileCount();
  for (const DirEntry& d : disk.dirs) cat.appendSubdirectory(v, disk.texts.view(d.path));
  for (FileEntry f : disk.files) {
    f.volume = static_cast<uint16_t>((f.volume & ARC_MEMBER) | v);
    if (f.isArcMember()) {
      f.dir = static_cast<uint16_t>(f.dir + firstFile);
    } else if (f.dir != 0) {
      f.dir = static_cast<uint16_t>(f.dir + firstDir - 1);
    }
    if (f.comment) f.comment = cat.addText(disk.texts.view(f.comment));
    if (f.category) f.category = cat.addText(disk.texts.view(f.category));
    if (f.notes != kNoNotes) f.notes = cat.notes.add(disk.fileNotes.at(f.notes));
    cat.appendFile(f);
  }
  VolumeEntry volume = disk.volume;
  volume.fileCount = static_cast<uint16_t>(disk.files.size());
  volume.dirCount = static_cast<uint16_t>(disk.dirs.size());
  if (volume.notes != kNoNotes) volume.notes = cat.notes.add(disk.diskNotes.at(volume.notes));
  cat.volumes.push_back(volume);
  assertConsistent(cat);
  return v;
}

}  // namespace catalogue
