/*
 * Asks for a volume name and puts it on the disk, renaming the label if one is there and creating
 * it otherwise. The name is read before the disk, and nothing is written until the old label has
 * been looked up without interruption.
 */
#include "indexing/label_disk.h"

#include "catalogue/catalogue.h"
#include "indexing/volume_label.h"
#include "program/program.h"

namespace indexing {

std::optional<std::string> writeDiskLabel(program::Program& p, const char* root) {
  p.con.printf("Enter desired volume name: ");
  std::optional<std::string> typed = p.con.readInputLine(12, true);
  if (!typed) return std::nullopt;
  std::string name = catalogue::padVolumeName(*typed);

  // Ctrl-C while the disk is read afresh ends the command (the name prompt
  // answered one pressed before).
  p.breakFlag.store(false);
  // Has to precede `readLabel`, whose answer picks between renaming and creating.
  p.os.resetDisks();
  char drive = root[0];
  std::optional<std::string> current = readLabel(p, root);
  if (readInterrupted(p)) return std::nullopt;
  if (current) {
    if (p.os.renameVolumeLabel(drive, name)) {
      p.con.printf("Volume label changed\n");
      return name;
    }
    p.con.printfCodes("%cUnable to change volume name\n", platform::kBell);
    return std::nullopt;
  }
  if (p.os.createVolumeLabel(drive, name)) {
    p.con.printf("New volume label written\n");
    return name;
  }
  p.con.printf("Unable to write volume name\n");
  return std::nullopt;
}

}  // namespace indexing
