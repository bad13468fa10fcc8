/*
 * Renames and removes disks of the loaded catalogue by dialogue on the console. Names are padded
 * to 11 characters before a lookup or a store, because that is how the catalogue holds them.
 * Changes are made in memory only and marked in p.cat.unsaved, which the quit commands of the
 * shell consult.
 */
#include "dravento/maintenance.h"

#include <cstring>

#include "catalogue/catalogue.h"
#include "indexing/volume_label.h"
#include "platform/screen_code.h"
#include "program/program.h"
#include "setup/catalogue_notices.h"

namespace dravento {

namespace {

using platform::kBell;

/// Reads a disk name (at most 11 characters, upper case), padded to 11; none
/// for an empty line or ESC.
std::optional<std::string> askDiskName(program::Program& p) {
  // The limit of 12 leaves 11 characters to type; the twelfth is refused with a bell.
  std::optional<std::string> typed = p.con.readInputLine(12, true);
  if (!typed) return std::nullopt;
  return catalogue::padVolumeName(*typed);
}

/// Removes the named disk or says that the catalogue does not hold it.
void removeNamed(program::Program& p, const std::string& name) {
  if (!setup::removeVolume(p.cat, p.con, name.c_str(), "deleted")) {
    p.con.printf("Volume %11s not found in database\n", name.c_str());
  }
}

}  // namespace

void renameDisk(program::Program& p) {
  p.con.printf("Enter old disk name: ");
  std::optional<std::string> oldName = askDiskName(p);
  if (!oldName) return;
  std::optional<uint16_t> found = catalogue::findVolume(p.cat, oldName->c_str());
  if (!found) {
    p.con.printfCodes("\n%s not found in database!%c\n", oldName->c_str(), kBell);
    return;
  }
  p.con.printf("Enter new disk name: ");
  std::optional<std::string> newName = askDiskName(p);
  if (!newName) return;
  // This also refuses the disk's present name, since the search finds the disk itself.
  if (catalogue::findVolume(p.cat, newName->c_str())) {
    p.con.printf("\nThat name already exists in the database!\n");
    return;
  }
  catalogue::VolumeEntry& v = p.cat.volume(*found);
  // The name is padded to exactly 11 bytes, so the copy fills the field and the terminator goes in
  // the twelfth.
  std::memcpy(v.name, newName->data(), 11);
  v.name[11] = '\0';
  p.con.printf("Name changed to %s in database.\n", v.name);
  p.cat.unsaved = true;
}

void removeDisks(program::Program& p) {
  const platform::ScreenCode hl = p.con.sgrHighlight();
  const platform::ScreenCode nm = p.con.sgrNormal();
  for (;;) {
    p.con.printfCodes("\nHit %sSPACE%s to read volume name from disk drive %c, %sE%s to enter by\n",
                      hl, nm, p.cfg.indexPattern[0][0], hl, nm);
    p.con.printfCodes("hand, or %sENTER%s to return to main menu: ", hl, nm);
    int key = p.os.readKeyEcho();
    // A key without a character sends its scan code next; it is no answer.
    if (key == 0) p.os.readKeyEcho();
    // Folds only letters to upper case, so "e" answers as "E" while space and ENTER stay as they
    // are.
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    p.con.printf("\n");
    if (key == '\r') return;
    // Set for every answer but ENTER, before it is known whether a disk will be removed.
    p.cat.unsaved = true;
    if (key == ' ') {
      std::optional<std::string> label = indexing::readLabel(p, p.cfg.indexPattern[0].data());
      if (!label) {
        p.con.printf("No volume name found\n");
        // A disk without a label leads back to the question, so another can be put in; an empty
        // name typed by hand leaves the command.
        continue;
      }
      removeNamed(p, *label);
    } else if (key == 'E') {
      p.con.printf("Enter name of volume to remove: ");
      std::optional<std::string> name = askDiskName(p);
      if (!name) return;
      removeNamed(p, *name);
    } else {
      p.con.sayWhat();
      return;
    }
  }
}

}  // namespace dravento
