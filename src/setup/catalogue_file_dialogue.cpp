/*
 * Asks for catalogue file names, reads catalogue files into memory and writes them back, reporting
 * failures on the console. Loading goes from the question through opening the file to
 * readCatalogue, which empties the catalogue in memory only once the new file is open. Saving
 * writes scratch files for the catalogue and its companion index first and then gives them their
 * names, so a failure while writing leaves the old file in place. cat.catalogueFileName carries
 * the name from one question to the next, and cat.unsaved decides whether loading asks before it
 * destroys data.
 */
#include "setup/catalogue_file_dialogue.h"

#include <memory>
#include <optional>
#include <string>

#include "catalogue/catalogue_file.h"
#include "catalogue/companion_beside.h"
#include "catalogue/resolve_file_name.h"
#include "catalogue/safe_save.h"
#include "catalogue/table_limits.h"
#include "platform/dos_names.h"
#include "platform/screen_code.h"
#include "setup/catalogue_notices.h"

namespace setup {

namespace {

using platform::kBell;

/// Writes the companion index of `cat` (written as `catalogueBytes`) into
/// a scratch file beside `name`, made to last; none after saying why not,
/// and then nothing is saved.
std::unique_ptr<catalogue::SafeSave> writeCompanionBeside(const catalogue::Catalogue& cat,
                                                          console::Console& con,
                                                          const std::string& catalogueBytes,
                                                          const std::string& name) {
  std::string bytes;
  if (platform::Status s = catalogue::companionFileBytes(cat, catalogueBytes, bytes); !s.ok()) {
    con.printfCodes("%cUnable to make companion index %s (%s), database not saved\n", kBell,
                    name.c_str(), s.message().c_str());
    return nullptr;
  }
  std::unique_ptr<catalogue::SafeSave> save = catalogue::SafeSave::begin(con.os(), name);
  // The null check must come first. An outcome other than Done, a failed close included, counts as
  // failure, so the caller stops before the catalogue is replaced.
  if (!save || save->write(bytes) != catalogue::SaveOutcome::Done) {
    con.printfCodes("%cUnable to write companion index %s, database not saved\n", kBell,
                    name.c_str());
    return nullptr;
  }
  return save;
}

}  // namespace

// True means that cat.catalogueFileName holds a name, and callers dereference it on the strength
// of that. The stored name is replaced before the abort is looked at, so it is updated even when
// false is returned.
bool askCatalogueFileName(catalogue::Catalogue& cat, console::Console& con, const char* prompt) {
  cat.catalogueFileName =
      catalogue::offeredCatalogueName(std::move(cat.catalogueFileName), con.os());
  con.printf(prompt, cat.catalogueFileName ? cat.catalogueFileName->c_str() : "");
  std::optional<std::string> answer = con.readInputLine(60, true);
  cat.catalogueFileName =
      catalogue::resolveFileName(std::move(answer), std::move(cat.catalogueFileName), "");
  if (con.inputAborted) return false;
  con.os().resetDisks();
  return cat.catalogueFileName.has_value();
}

catalogue::LoadOutcome readCatalogue(catalogue::Catalogue& cat, console::Console& con,
                                     platform::File& in, const std::string& name,
                                     const catalogue::CatalogueLimits& limits) {
  // From here on the former contents are gone, whatever the outcome, so questions about unsaved
  // data belong before this call.
  freeCatalogue(cat, con);
  con.printf("\nLoading...");
  // Keeps the bytes of the file as read, because the companion index is loaded against them
  // further down.
  platform::FileBytes bytes;
  const catalogue::LoadResult r = catalogue::readCatalogueFile(cat, in, limits, &bytes);
  switch (r.outcome) {
    case catalogue::LoadOutcome::Loaded:
      con.printf("\n");
      if (r.closeFailed) con.printfCodes("%cError closing file\n", kBell);
      break;
    case catalogue::LoadOutcome::NotCatalogue:
      con.printfCodes("%c\n%s is not a DRAVENTO database!\n", kBell, name.c_str());
      break;
    case catalogue::LoadOutcome::TooLarge:
      con.printfCodes("\n%cDatabase too large, has %d files, %d disks, %d subdirectories.\n", kBell,
                      r.counts.files, r.counts.volumes, r.counts.dirs);
      con.printf("Configuration info must be changed to read this database.\n");
      con.printf("%s\n", catalogue::limitsNeededLine(r.counts).c_str());
      break;
    case catalogue::LoadOutcome::ReadError:
      con.printfCodes("%c\nError reading database, nv, ns, nf = %d, %d, %d.\n", kBell, r.lastVolume,
                      r.lastSubdirectory, r.lastFile);
      if (r.lastGood && r.firstBad) {
        // The precisions cap each entry at eight characters of name, three of extension and eleven
        // of disk name.
        con.printf("Last good, first bad: %.8s.%.3s on %.11s and %.8s.%.3s on %.11s\n",
                   r.lastGood->name.c_str(), r.lastGood->ext.c_str(), r.lastGood->volume.c_str(),
                   r.firstBad->name.c_str(), r.firstBad->ext.c_str(), r.firstBad->volume.c_str());
      }
      break;
    case catalogue::LoadOutcome::OutOfCore:
      con.printfCodes("\n%cOut of core in routine getdrv, quit and restart recommended\n", kBell);
      break;
  }
  // A companion index that is set aside gets a message but does not change the outcome: the
  // catalogue itself counts as loaded.
  if (r.outcome == catalogue::LoadOutcome::Loaded && cat.notes.wanted) {
    const catalogue::CompanionLoad companion =
        catalogue::loadCompanionBeside(con.os(), name, bytes.view(), cat);
    if (companion.found == catalogue::CompanionLoad::Found::SetAside) {
      con.printfCodes("%cCompanion index %s set aside: %s\n", kBell, companion.name.c_str(),
                      companion.why.c_str());
    }
  }
  return r.outcome;
}

void loadCatalogue(catalogue::Catalogue& cat, console::Console& con,
                   const catalogue::CatalogueLimits& limits) {
  // An unsaved catalogue without volumes has nothing to lose and is replaced without asking.
  if (cat.unsaved && cat.volumeCount() > 0) {
    con.printfCodes("\n%cDatabase has not been saved, reading will destroy the in-core data.\n",
                    kBell);
    con.printf("Do you want to do this (Y/N)? ");
    if (!con.askYesNo(console::DefaultAnswer::No)) return;
  }
  if (!askCatalogueFileName(cat, con, "\nName of input file (default %s): ")) return;
  // The name goes in as a reference into `cat` and is still used after the catalogue is freed and
  // read, so neither step may reset catalogueFileName.
  loadCatalogueFile(cat, con, *cat.catalogueFileName, limits);
}

std::optional<catalogue::LoadOutcome> loadCatalogueFile(catalogue::Catalogue& cat,
                                                        console::Console& con,
                                                        const std::string& name,
                                                        const catalogue::CatalogueLimits& limits) {
  // Opened before anything is freed, so a missing file leaves the catalogue in memory untouched;
  // nullopt tells that case from a load that was tried.
  std::unique_ptr<platform::File> in = con.os().open(name, platform::OpenMode::Read);
  if (!in) {
    con.printfCodes("%cFile %s not found\n", kBell, name.c_str());
    return std::nullopt;
  }
  return readCatalogue(cat, con, *in, name, limits);
}

void saveCatalogue(catalogue::Catalogue& cat, console::Console& con, bool makeBakFiles) {
  if (!askCatalogueFileName(cat, con, "\nName of output file (default %s): ")) return;
  const std::string name = *cat.catalogueFileName;
  // With backups on, the old file is kept under its .BAK name, so the question is asked only when
  // it would be lost.
  if (!makeBakFiles && con.os().fileExists(name)) {
    con.printf("File %s already exists, OK to overwrite it (Y/N)? ", name.c_str());
    if (!con.askYesNo(console::DefaultAnswer::None)) {
      con.printf("Database not saved\n");
      return;
    }
  }
  writeCatalogueFile(cat, con, name, makeBakFiles);
}

// Returns true once the catalogue file is in place, even if its notes could not be saved;
// cat.unsaved is cleared only when nothing was left out.
bool writeCatalogueFile(catalogue::Catalogue& cat, console::Console& con, const std::string& name,
                        bool makeBakFiles) {
  const std::string backup = catalogue::backupNameOf(name);
  platform::Platform& os = con.os();
  // DOS names know no case: "x.bak" has the extension .BAK as well.
  if (makeBakFiles && platform::sameDosName(backup, name)) {
    con.printfCodes("%cYou don't really want to use .BAK as the file extension do you?\n", kBell);
    return false;
  }
  auto cannotOpen = [&] {
    con.printfCodes("%cUnable to open file %s for output\n", kBell, name.c_str());
    return false;
  };
  std::unique_ptr<catalogue::SafeSave> save = catalogue::SafeSave::begin(os, name);
  if (!save) return cannotOpen();
  // Encoded once: the companion index is made from these same bytes, so both files describe one
  // state of the catalogue.
  const std::string bytes = catalogue::encode(cat);
  switch (save->write(bytes)) {
    case catalogue::SaveOutcome::Done:
      break;
    case catalogue::SaveOutcome::CloseFailed:
      con.printfCodes("%cError closing file\n", kBell);
      return false;
    default:
      con.printfCodes("%cError writing file\n", kBell);
      return false;
  }
  // The companion index is made ready beside its catalogue before either
  // takes its name; then the catalogue goes in place, and the index after it.
  std::unique_ptr<catalogue::SafeSave> companion;
  std::optional<std::string> companionName;
  if (cat.notes.kept) {
    companionName = catalogue::companionNameOf(name);
    if (companionName) {
      companion = writeCompanionBeside(cat, con, bytes, *companionName);
      // Stops before replace(), so a failed index leaves the old catalogue file under its name.
      if (!companion) return false;
    }
  }
  const catalogue::Placed placed =
      save->replace(makeBakFiles ? std::optional<std::string>(backup) : std::nullopt);
  switch (placed.outcome) {
    case catalogue::SaveOutcome::Done:
      break;
    case catalogue::SaveOutcome::BackupInTheWay:
      con.printfCodes("%cUnable to erase old .BAK file, new file not saved\n", kBell);
      return false;
    case catalogue::SaveOutcome::BackupNotMade:
      con.printfCodes("%cUnable to rename %s as %s, new file not saved\n", kBell, name.c_str(),
                      backup.c_str());
      return false;
    default:
      // The scratch file is ours alone; a name that cannot take it (a
      // directory, a protected file) is one the new file could not have
      // been made under.
      return cannotOpen();
  }
  // Without an index to place this is true, and replace() is not called on null. A failure here
  // comes too late to take the catalogue back, so it ends in a warning below.
  const bool companionPlaced =
      !companion || companion->replace().outcome == catalogue::SaveOutcome::Done;
  if (placed.erasedOldBackup) con.printf("Erasing old .BAK file\n");
  if (placed.madeBackup) con.printf("Old file renamed %s\n", backup.c_str());
  con.printf("Written to disk\n");
  // Has to be tested by itself: with no companion name there is no companion, and companionPlaced
  // is true.
  if (cat.notes.kept && !companionName) {
    con.printfCodes("%cNo companion index beside a file named .DIX: its notes not saved\n", kBell);
    return true;
  }
  if (!companionPlaced) {
    con.printfCodes("%cUnable to write companion index %s, its notes not saved\n", kBell,
                    companionName->c_str());
    return true;
  }
  // Not reached when the notes were left out, so a later load still asks before dropping them.
  cat.unsaved = false;
  return true;
}

}  // namespace setup
