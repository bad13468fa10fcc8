#include "indexing/disk_reading.h"

#include <cassert>
#include <cstring>
#include <utility>

#include "catalogue/packed_date.h"
#include "indexing/comment_carry_over.h"
#include "indexing/directory_scan.h"
#include "indexing/scan_notes.h"
#include "platform/screen_code.h"
#include "program/program.h"
#include "selection/wild_match.h"

namespace indexing {

namespace {

using platform::kBell;

/// 'Y' when one of the files from `first` on is COMMAND.COM, in any case.
char bootableFlag(const catalogue::Catalogue& cat, uint16_t first) {
  for (uint16_t i = first; i < cat.fileCount(); ++i) {
    const catalogue::FileEntry& f = cat.file(i);
    if (selection::wildMatch("COMMAND", f.name) && selection::wildMatch("COM", f.ext)) return 'Y';
  }
  return 'N';
}

/// Takes back what the scan of a stopped disk added: its files and
/// subdirectory entries, so the catalogue is as it was before the disk.
void dropStoppedDisk(catalogue::Catalogue& cat, uint16_t firstFile, uint16_t firstDir) {
  cat.files.resize(firstFile);
  cat.order.resize(firstFile);
  cat.dirs.resize(firstDir);
}

}  // namespace

DiskReading readDisk(program::Program& p, const char* root, const std::string& name,
                     const platform::DriveSpace& answer) {
  catalogue::Catalogue& cat = p.cat;
  console::Console& con = p.con;
  const uint16_t firstFile = cat.fileCount();
  const uint16_t firstDir = cat.dirCount();
  // The disk joins the volume table once it is read; until then its files
  // and subdirectories name the index it will have.
  catalogue::VolumeEntry v;
  std::memcpy(v.name, name.data(), 11);
  v.name[11] = '\0';
  assert(cat.volumeCount() < cat.maxDisks());

  p.indexing.currentDir = 0;
  v.indexedDate = catalogue::packDate(p.start.year, p.start.month, p.start.day);
  const platform::DiskSpace& space = answer.space;
  uint32_t bytesPerCluster = static_cast<uint32_t>(space.sectorsPerCluster) * space.bytesPerSector;
  v.totalBytes = bytesPerCluster * space.totalClusters;
  v.freeBytes = bytesPerCluster * space.availableClusters;

  // What the drive's answers tell of the disk's medium from here on is
  // reported once the disk is read.
  p.indexing.diskProblems = answer.problems;
  p.indexing.unreadDirectories.clear();
  p.indexing.limitReached = false;
  // Ctrl-C from here on stops this disk; one pressed before it, at a
  // prompt, has been answered by the prompt.
  p.breakFlag.store(false);
  p.indexing.stopped = false;
  scanDirectoryTree(p, root);
  if (p.indexing.stopped) {
    dropStoppedDisk(cat, firstFile, firstDir);
    p.indexing.stopped = false;
    p.breakFlag.store(false);
    p.indexing.diskProblems.clear();
    p.indexing.unreadDirectories.clear();
    con.printf("\n*** Command aborted ***\n");
    return DiskReading::Stopped;
  }
  for (const std::string& problem : std::exchange(p.indexing.diskProblems, {})) {
    con.printfCodes("%cDamaged disk, not read in full: %s\n", kBell, problem.c_str());
  }
  for (const std::string& unread : std::exchange(p.indexing.unreadDirectories, {})) {
    con.printfCodes("%cDirectory not read in full: %c:%s\n", kBell, root[0], unread.c_str());
  }

  v.fileCount = static_cast<uint16_t>(cat.fileCount() - firstFile);
  v.dirCount = static_cast<uint16_t>(cat.dirCount() - firstDir);
  v.bootable = bootableFlag(cat, firstFile);
  v.notes = noteDisk(p, root[0]);
  cat.volumes.push_back(v);
  catalogue::assertConsistent(cat);
  return DiskReading::Added;
}

void replaceDisk(program::Program& p, uint16_t oldIndex, uint16_t firstFile) {
  catalogue::Catalogue& cat = p.cat;
  const std::string name = cat.volume(static_cast<uint16_t>(cat.volumeCount() - 1)).name;
  carryOverComments(cat, oldIndex, firstFile);
  if (catalogue::removeVolume(cat, name.c_str())) {
    p.con.printf("Volume %s replaced\n", name.c_str());
  } else {
    p.con.printfCodes("\n\n%cInternal error, unable to remove old disk from database\n\n", kBell);
  }
}

}  // namespace indexing
