#include "indexing/label_command.h"

#include "indexing/label_disk.h"
#include "indexing/volume_label.h"
#include "program/program.h"

namespace indexing {

/// The L command: writes or changes the label of the disk in the first indexing drive.
void labelCommand(program::Program& p) {
  p.breakFlag.store(false);
  std::optional<std::string> label = readLabel(p, p.cfg.indexPattern[0].data());
  if (readInterrupted(p)) return;
  if (!label) {
    p.con.printf("\nDisk is not labeled\n");
  } else {
    p.con.printf("\nVolume name: %s\n", label->c_str());
  }
  writeDiskLabel(p, p.cfg.indexRoot[0].data());
}

}  // namespace indexing
