#include "indexing/add_disks.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "indexing/disk_reading.h"
#include "indexing/label_disk.h"
#include "indexing/volume_label.h"
#include "platform/screen_code.h"
#include "program/program.h"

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

/// A drive whose disk space cannot be had: the refusal, and one reason.
/// What the letter names says why on the line after it, or else the
/// medium's own notes do (an image of a changer that is no disk).
void refuseDrive(program::Program& p, char letter, const platform::DriveSpace& answer) {
  const std::string& trouble = answer.status.message();
  p.con.printfCodes("\n%cInvalid indexing drive mode letter %c:\n", kBell, letter);
  if (!trouble.empty()) {
    p.con.printf("%s\n", trouble.c_str());
  } else {
    // Nothing of the disk was read: its notes say why, not what is missing.
    for (const std::string& problem : answer.problems) p.con.printf("%s\n", problem.c_str());
  }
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
    int replaceIndex = -1;
    if (std::optional<uint16_t> old = catalogue::findVolume(cat, name.c_str())) {
      con.printf("This volume is already in the database, replace it (Y/N)? ");
      if (!con.askYesNo(console::DefaultAnswer::Yes)) return;
      replaceIndex = *old;
    }
    if (readDisk(p, root, name, answer) == DiskReading::Stopped) return;
    if (replaceIndex >= 0) replaceDisk(p, static_cast<uint16_t>(replaceIndex), firstFile);

    cat.unsaved = true;
    p.indexing.driveTurn = static_cast<uint16_t>(1 - turn);
    p.os.releaseMedium(letter);
    if (naming == Naming::Typed) con.printf("Name used but not written to disk\n");
    con.warnIfLowCore();
    if (reachedDiskLimit(p)) return;
  }
}

}  // namespace indexing
