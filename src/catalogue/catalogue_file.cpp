#include "catalogue/catalogue_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>

#include "catalogue/catalogue_notices.h"
#include "catalogue/resolve_file_name.h"
#include "catalogue/safe_save.h"
#include "platform/dos_names.h"
#include "platform/file_contents.h"
#include "platform/screen_code.h"

namespace catalogue {

namespace {

using platform::kBell;

}  // namespace

std::optional<std::string> offeredCatalogueName(std::optional<std::string> last,
                                                platform::Platform& os) {
  return resolveFileName(std::move(last), os.environment("DRVODIR"), "DRAVENTO.DIR");
}

bool askCatalogueFileName(Catalogue& cat, Console& con, const char* prompt) {
  cat.catalogueFileName = offeredCatalogueName(std::move(cat.catalogueFileName), con.os());
  con.printf(prompt, cat.catalogueFileName ? cat.catalogueFileName->c_str() : "");
  std::optional<std::string> answer = con.readInputLine(60, true);
  cat.catalogueFileName = resolveFileName(std::move(answer), std::move(cat.catalogueFileName), "");
  if (con.inputAborted) return false;
  con.os().resetDisks();
  return cat.catalogueFileName.has_value();
}

LoadResult readCatalogueFile(Catalogue& cat, platform::File& in, const CatalogueLimits& limits) {
  const std::string bytes = platform::readToEnd(in);
  LoadResult r = decode(bytes, limits, cat);
  const bool closed = in.close();
  if (r.outcome == LoadOutcome::Loaded) r.closeFailed = !closed;
  return r;
}

LoadOutcome readCatalogue(Catalogue& cat, Console& con, platform::File& in, const std::string& name,
                          const CatalogueLimits& limits) {
  freeCatalogue(cat, con);
  con.printf("\nLoading...");
  const LoadResult r = readCatalogueFile(cat, in, limits);
  switch (r.outcome) {
    case LoadOutcome::Loaded:
      con.printf("\n");
      if (r.closeFailed) con.printf("%cError closing file\n", kBell);
      break;
    case LoadOutcome::NotCatalogue:
      con.printf("%c\n%s is not a DRAVENTO database!\n", kBell, name.c_str());
      break;
    case LoadOutcome::TooLarge:
      con.printf("\n%cDatabase too large, has %d files, %d disks, %d subdirectories.\n", kBell,
                 r.counts.files, r.counts.volumes, r.counts.dirs);
      con.printf("Configuration info must be changed to read this database.\n");
      break;
    case LoadOutcome::ReadError:
      con.printf("%c\nError reading database, nv, ns, nf = %d, %d, %d.\n", kBell, r.lastVolume,
                 r.lastSubdirectory, r.lastFile);
      if (r.lastGood && r.firstBad) {
        con.printf("Last good, first bad: %.8s.%.3s on %.11s and %.8s.%.3s on %.11s\n",
                   r.lastGood->name.c_str(), r.lastGood->ext.c_str(), r.lastGood->volume.c_str(),
                   r.firstBad->name.c_str(), r.firstBad->ext.c_str(), r.firstBad->volume.c_str());
      }
      break;
    case LoadOutcome::OutOfCore:
      con.printf("\n%cOut of core in routine getdrv, quit and restart recommended\n", kBell);
      break;
  }
  return r.outcome;
}

bool writeCatalogue(const Catalogue& cat, platform::File& out) {
  const std::string bytes = encode(cat);
  return out.writeBytes(bytes.data(), bytes.size());
}

void loadCatalogue(Catalogue& cat, Console& con, const CatalogueLimits& limits) {
  if (cat.unsaved && cat.volumeCount() > 0) {
    con.printf("\n%cDatabase has not been saved, reading will destroy the in-core data.\n", kBell);
    con.printf("Do you want to do this (Y/N)? ");
    if (!con.askYesNo(DefaultAnswer::No)) return;
  }
  if (!askCatalogueFileName(cat, con, "\nName of input file (default %s): ")) return;
  loadCatalogueFile(cat, con, *cat.catalogueFileName, limits);
}

std::optional<LoadOutcome> loadCatalogueFile(Catalogue& cat, Console& con, const std::string& name,
                                             const CatalogueLimits& limits) {
  std::unique_ptr<platform::File> in = con.os().open(name, platform::OpenMode::Read);
  if (!in) {
    con.printf("%cFile %s not found\n", kBell, name.c_str());
    return std::nullopt;
  }
  return readCatalogue(cat, con, *in, name, limits);
}

void saveCatalogue(Catalogue& cat, Console& con, bool makeBakFiles) {
  if (!askCatalogueFileName(cat, con, "\nName of output file (default %s): ")) return;
  const std::string name = *cat.catalogueFileName;
  const std::string backup = backupNameOf(name);
  platform::Platform& os = con.os();
  // DOS names know no case: "x.bak" has the extension .BAK as well.
  if (makeBakFiles && platform::sameDosName(backup, name)) {
    con.printf("%cYou don't really want to use .BAK as the file extension do you?\n", kBell);
    return;
  }
  if (!makeBakFiles && os.fileExists(name)) {
    con.printf("File %s already exists, OK to overwrite it (Y/N)? ", name.c_str());
    if (!con.askYesNo(DefaultAnswer::None)) {
      con.printf("Database not saved\n");
      return;
    }
  }
  auto cannotOpen = [&] {
    con.printf("%cUnable to open file %s for output\n", kBell, name.c_str());
  };
  std::unique_ptr<SafeSave> save = SafeSave::begin(os, name);
  if (!save) return cannotOpen();
  switch (save->write(encode(cat))) {
    case SaveOutcome::Done:
      break;
    case SaveOutcome::CloseFailed:
      con.printf("%cError closing file\n", kBell);
      return;
    default:
      con.printf("%cError writing file\n", kBell);
      return;
  }
  const Placed placed =
      save->replace(makeBakFiles ? std::optional<std::string>(backup) : std::nullopt);
  switch (placed.outcome) {
    case SaveOutcome::Done:
      break;
    case SaveOutcome::BackupInTheWay:
      con.printf("%cUnable to erase old .BAK file, new file not saved\n", kBell);
      return;
    case SaveOutcome::BackupNotMade:
      con.printf("%cUnable to rename %s as %s, new file not saved\n", kBell, name.c_str(),
                 backup.c_str());
      return;
    default:
      // The scratch file is ours alone; a name that cannot take it (a
      // directory, a protected file) is one the new file could not have
      // been made under.
      return cannotOpen();
  }
  if (placed.erasedOldBackup) con.printf("Erasing old .BAK file\n");
  if (placed.madeBackup) con.printf("Old file renamed %s\n", backup.c_str());
  con.printf("Written to disk\n");
  cat.unsaved = false;
}

}  // namespace catalogue
