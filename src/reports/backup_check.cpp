/*
 * Sorts the catalogue so that a file's newest copy on another disk follows its copies on the disk
 * under test, which lets the backup test stop at the first such entry.
 */
#include "reports/backup_check.h"

#include <cstring>
#include <optional>
#include <string>

#include "program/program.h"
#include "selection/sorting.h"

namespace reports {

bool chooseBackupDisk(program::Program& p) {
  p.con.printf("Enter name (no wildcards) of disk to check for backups: ");
  std::optional<std::string> typed = p.con.readInputLine(12, true);
  if (!typed) return false;
  std::string name = catalogue::padVolumeName(*typed);
  std::optional<uint16_t> disk = catalogue::findVolume(p.cat, name.c_str());
  if (!disk) {
    p.con.printf("\nDisk not found in database\n");
    return false;
  }
  program::SortKeys& sk = p.sort;
  // Key 11 reads this during the sort, so it must be set before sortFiles runs.
  sk.backupDisk = *disk;
  sk.keyCount = 4;
  sk.keys[0] = program::kFileName;
  sk.directions[0] = 1;
  sk.keys[1] = program::kExtension;
  sk.directions[1] = 1;
  sk.keys[2] = program::kOnBackupDisk;
  sk.directions[2] = 1;
  sk.keys[3] = program::kDateTime;
  sk.directions[3] = -1;
  p.con.printf("Sorting...");
  selection::sortFiles(p);
  p.con.printf("\n");
  return true;
}

bool hasCurrentBackup(const program::Program& p, uint16_t position) {
  const catalogue::Catalogue& cat = p.cat;
  const catalogue::FileEntry& f = cat.file(cat.order[position]);
  for (uint32_t i = position + 1u; i < cat.fileCount(); ++i) {
    const catalogue::FileEntry& g = cat.file(cat.order[i]);
    // Copies on the disk under test are no backup. The first entry elsewhere decides: if its date
    // is too old, later copies are older still, and if its name differs there is no copy.
    if (g.volumeIndex() == p.sort.backupDisk) continue;
    return std::strcmp(g.name, f.name) == 0 && std::strcmp(g.ext, f.ext) == 0 && g.date >= f.date;
  }
  return false;
}

}  // namespace reports
