/*
 * Finds, reads and makes the companion index of a catalogue file. Loading checks the name, the
 * file, its size, the database and then its match with the catalogue, and the first step to fail
 * gives the reason. Making one goes the other way, from rows through a database in memory to
 * bytes. Both take the stamp from the catalogue bytes passed in, so these must be the very bytes
 * of the file beside the index.
 */
#include "catalogue/companion_beside.h"

#include <memory>

#include "catalogue/companion_rows_of.h"
#include "catalogue/safe_save.h"
#include "companion/companion_file.h"
#include "companion/companion_store.h"
#include "platform/dos_names.h"
#include "platform/file_contents.h"

namespace catalogue {

namespace {

/// A companion index larger than this is not read.
constexpr size_t kMostCompanionBytes = size_t{512} << 20;

}  // namespace

std::optional<std::string> companionNameOf(const std::string& name) {
  std::string dix = backupNameOf(name);
  // This relies on backupNameOf giving a name that ends in a dot and three characters: GAMES.DIR
  // becomes GAMES.DIX.
  dix.replace(dix.size() - 4, 4, ".DIX");
  if (platform::sameDosName(dix, name)) return std::nullopt;
  return dix;
}

CompanionLoad loadCompanionBeside(platform::Platform& os, const std::string& name,
                                  std::string_view catalogueBytes, Catalogue& cat) {
  CompanionLoad load;
  std::optional<std::string> dix = companionNameOf(name);
  if (!dix || !os.fileExists(*dix)) return load;
  load.name = *dix;
  // Set before the checks, so that each early return from here on reports SetAside; only the last
  // step changes it to Loaded.
  load.found = CompanionLoad::Found::SetAside;
  auto aside = [&](std::string why) {
    load.why = std::move(why);
    return load;
  };
  std::unique_ptr<platform::File> in = os.open(*dix, platform::OpenMode::Read);
  if (!in) return aside("it cannot be read");
  const platform::FileBytes bytes = platform::readToEnd(*in);
  in->close();
  if (bytes.size > kMostCompanionBytes) return aside("it is too large");
  companion::Database db;
  const auto* start = reinterpret_cast<const uint8_t*>(bytes.data.get());
  if (platform::Status s = companion::companionFromBytes(std::span(start, bytes.size),
                                                         companion::Access::ReadOnly, db);
      !s.ok()) {
    return aside(s.message());
  }
  if (std::string why = takeCompanionNotes(cat, db, stampOf(catalogueBytes)); !why.empty()) {
    return aside(why);
  }
  load.found = CompanionLoad::Found::Loaded;
  return load;
}

platform::Status companionFileBytes(const Catalogue& cat, std::string_view catalogueBytes,
                                    std::string& out) {
  companion::Database db;
  if (platform::Status s = companion::newCompanionInMemory(db); !s.ok()) return s;
  const companion::CompanionRows rows = companionRowsOf(cat, stampOf(catalogueBytes));
  if (platform::Status s = companion::writeCompanion(db, rows); !s.ok()) return s;
  std::vector<uint8_t> bytes;
  if (platform::Status s = db.toBytes(bytes); !s.ok()) return s;
  // `out` is touched only after each step has succeeded; on a failure it keeps what it held.
  out.assign(bytes.begin(), bytes.end());
  return platform::Status();
}

}  // namespace catalogue
