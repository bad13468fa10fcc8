/*
 * Edits and shows the checksum setting kept in the catalogue's notes, so a change marks the
 * catalogue as unsaved instead of touching the configuration.
 */
#include "setup/companion_setting.h"

#include "program/program.h"

namespace setup {

void chooseCompanionSetting(program::Program& p) {
  catalogue::CatalogueNotes& notes = p.cat.notes;
  const bool before = notes.kept && notes.settings.fillChecksums;
  p.con.printf("Read file contents for checksums when disks are added (Y/N)? ");
  const bool fill = p.con.askYesNo(console::defaultAnswerFor(before));
  // Answering no must not start an index. Past this point either one exists already or the answer
  // was yes, which starts it.
  if (!notes.kept && !fill) return;
  if (!notes.kept) {
    notes.kept = true;
    p.con.printf("Long names and checksums will be kept in a companion index (.DIX)\n");
  }
  if (fill != notes.settings.fillChecksums) {
    notes.settings.fillChecksums = fill;
    p.cat.unsaved = true;
  }
}

void showCompanionSetting(program::Program& p) {
  const catalogue::CatalogueNotes& notes = p.cat.notes;
  if (!notes.kept) return;
  p.con.puts(notes.settings.fillChecksums
                 ? "  Companion index kept, file contents read for checksums (K)\n"
                 : "  Companion index kept, file contents not read for checksums (K)\n");
}

}  // namespace setup
