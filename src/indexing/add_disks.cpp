#include "indexing/add_disks.h"

#include <cassert>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/packed_date.h"
#include "indexing/comment_carry_over.h"
#include "indexing/directory_scan.h"
#include "indexing/label_disk.h"
#include "indexing/scan_notes.h"
#include "indexing/volume_label.h"
#include "platform/screen_code.h"
#include "program/program.h"
#include "selection/wild_match.h"

namespace indexing {

namespace {

using platform::kBell;

/// How the disk got its name.
enum class Naming { Label, Typed, Ended, TryAgain };

/// The name of a disk without a label: one written with L, one typed with E.
Naming askForName(program::Program& p, char letter, const char* root, std::string& name) {
  console::Console& con = p.con;
  con.printf("No volume name found, enter\n");
  con.printfCodes("    %sL%s - to write a label on the disk in drive %c\n", con.sgrHighlight(),
                  con.sgrNormal(), letter);
  con.printfCodes("    %sE%s - to enter a name to use without writing on disk\n",
                  con.sgrHighlight(), con.sgrNormal());
  con.printfCodes("    %sENTER%s - to skip\n", con.sgrHighlight(), con.sgrNormal());
  con.printf("Enter option L,E,ENTER: ");
  int option = p.os.readKeyEcho() & 0xDF;
  con.printf("\n");
  if (option == 'E') {
    con.printf("Enter name for this disk: ");
    std::optional<std::string> typed = con.readInputLine(12, true);
    if (con.inputAborted) return Naming::Ended;
    if (!typed) return Naming::TryAgain;
    name = catalogue::padVolumeName(*typed);
    return Naming::Typed;
  }
  if (option == 'L') {
    std::optional<std::string> written = writeDiskLabel(p, root);
    if (!written) return Naming::Ended;
    name = catalogue::padVolumeName(*written);
    return Naming::Label;
  }
  return Naming::Ended;
}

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

/// A drive whose disk space cannot be had: the refusal, and one reason.
/// What the letter names says why on the line after it; a medium that can
/// say no more than its own notes (an image of a changer) says them
/// before, as the damage of a disk.
void refuseDrive(program::Program& p, char letter, const platform::DriveSpace& answer) {
  const std::string& trouble = answer.status.message();
  if (trouble.empty()) {
    for (const std::string& problem : answer.problems) {
      p.con.printfCodes("\n%cDamaged disk, not read in full: %s", kBell, problem.c_str());
    }
  }
  p.con.printfCodes("\n%cInvalid indexing drive mode letter %c:\n", kBell, letter);
  if (!trouble.empty()) p.con.printf("%s\n", trouble.c_str());
  p.con.printf("\n");
}

bool reachedDiskLimit(program::Program& p) {
  if (p.cat.volumeCount() < p.cfg.maxDisks && p.cat.volumeCount() < p.cat.maxDisks()) return false;
  p.con.printf("Reached limit of %d disks\n", p.cfg.maxDisks);
  return true;
}

}  // namespace

/// The A command: reads disks from the indexing drives into the catalogue.
void addDisks(program::Program& p) {
  catalogue::Catalogue& cat = p.cat;
  console::Console& con = p.con;
  if (reachedDiskLimit(p)) return;
  p.indexing.driveTurn = 0;
  for (;;) {
    const uint16_t turn = p.indexing.driveTurn & 1;
    const char* root = p.cfg.indexRoot[turn].data();
    const char* pattern = p.cfg.indexPattern[turn].data();
    const char letter = root[0];

    con.printf("\nHit SPACE bar to read next disk from drive %c, any other key if done: ", letter);
    if (p.os.readKeyNoEcho() != ' ') return;
    // Ctrl-C while the disk is brought in (a sector image is decoded)
    // stops it as it stops the scan; one pressed before, at the prompt, has
    // been answered by the prompt.
    p.breakFlag.store(false);
    p.os.resetDisks();
    if (!p.os.mediumPresent(letter)) {
      con.printf("\nNo more disk images in drive %c\n", letter);
      return;
    }
    const platform::DriveSpace answer = p.os.diskSpace(letter);
    if (readInterrupted(p)) return;
    if (!answer.status.ok()) {
      refuseDrive(p, letter, answer);
      return;
    }
    const platform::DiskSpace& space = answer.space;
    // What the drive's answers tell of the disk's medium from here on is
    // reported once the disk is read.
    p.indexing.diskProblems = answer.problems;
    p.indexing.unreadDirectories.clear();

    con.printf("\n");
    std::string name;
    Naming naming = Naming::Label;
    if (std::optional<std::string> label = readLabel(p, pattern)) {
      name = *label;
    } else {
      naming = askForName(p, letter, root, name);
      if (naming == Naming::Ended) return;
      if (naming == Naming::TryAgain) continue;
    }

    con.printf("Volume name: %s\n", name.c_str());
    const uint16_t firstFile = cat.fileCount();
    const uint16_t firstDir = cat.dirCount();
    int replaceIndex = -1;
    if (std::optional<uint16_t> old = catalogue::findVolume(cat, name.c_str())) {
      con.printf("This volume is already in the database, replace it (Y/N)? ");
      if (!con.askYesNo(console::DefaultAnswer::Yes)) return;
      replaceIndex = *old;
    }

    // The disk joins the volume table once it is read; until then its files
    // and subdirectories name the index it will have.
    catalogue::VolumeEntry v;
    std::memcpy(v.name, name.data(), 11);
    v.name[11] = '\0';
    assert(cat.volumeCount() < cat.maxDisks());

    p.indexing.currentDir = 0;
    v.indexedDate = catalogue::packDate(p.start.year, p.start.month, p.start.day);
    uint32_t bytesPerCluster =
        static_cast<uint32_t>(space.sectorsPerCluster) * space.bytesPerSector;
    v.totalBytes = bytesPerCluster * space.totalClusters;
    v.freeBytes = bytesPerCluster * space.availableClusters;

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
      return;
    }
    for (const std::string& problem : std::exchange(p.indexing.diskProblems, {})) {
      con.printfCodes("%cDamaged disk, not read in full: %s\n", kBell, problem.c_str());
    }
    for (const std::string& unread : std::exchange(p.indexing.unreadDirectories, {})) {
      con.printfCodes("%cDirectory not read in full: %c:%s\n", kBell, letter, unread.c_str());
    }

    v.fileCount = static_cast<uint16_t>(cat.fileCount() - firstFile);
    v.dirCount = static_cast<uint16_t>(cat.dirCount() - firstDir);
    v.bootable = bootableFlag(cat, firstFile);
    v.notes = noteDisk(p, letter);
    cat.volumes.push_back(v);
    catalogue::assertConsistent(cat);

    if (replaceIndex >= 0) {
      carryOverComments(cat, static_cast<uint16_t>(replaceIndex), firstFile);
      if (catalogue::removeVolume(cat, name.c_str())) {
        con.printf("Volume %s replaced\n", name.c_str());
      } else {
        con.printfCodes("\n\n%cInternal error, unable to remove old disk from database\n\n", kBell);
      }
    }

    cat.unsaved = true;
    p.indexing.driveTurn = static_cast<uint16_t>(1 - turn);
    p.os.releaseMedium(letter);
    if (naming == Naming::Typed) con.printf("Name used but not written to disk\n");
    con.warnIfLowCore();
    if (reachedDiskLimit(p)) return;
  }
}

}  // namespace indexing
