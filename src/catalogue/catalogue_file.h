#pragma once
// The catalogue file: loading (G, and the load at start-up) and writing (W).

#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_codec.h"
#include "catalogue/console.h"
#include "platform/platform.h"

namespace catalogue {

/// The name G and W offer as their default: the name last used (none at
/// first), completed from DRVODIR and then from DRAVENTO.DIR.
std::optional<std::string> offeredCatalogueName(std::optional<std::string> last,
                                                platform::Platform& os);

/// Asks for the catalogue file name with `prompt` (one %s, the default) and
/// keeps the answer in catalogueFileName; false when the user pressed ESC.
/// Resets the disks before returning true.
bool askCatalogueFileName(Catalogue& cat, Console& con, const char* prompt);

/// Frees the catalogue and reads it from `in`, printing nothing; closes `in`.
/// After any failure the catalogue is empty but for entry 0 "Root".
LoadResult readCatalogueFile(Catalogue& cat, platform::File& in, const CatalogueLimits& limits);

/// The same load as the G command shows it: announces the freeing and the
/// loading and reports the outcome on the console (`name` names the file in
/// the messages).
LoadOutcome readCatalogue(Catalogue& cat, Console& con, platform::File& in, const std::string& name,
                          const CatalogueLimits& limits);

/// Opens the named file and reads it as G does once it has the name; none
/// (after "File %s not found") when the file cannot be opened, and the
/// catalogue is then unchanged.
std::optional<LoadOutcome> loadCatalogueFile(Catalogue& cat, Console& con, const std::string& name,
                                             const CatalogueLimits& limits);

/// Writes the whole catalogue in the current format; true when every byte
/// was accepted. Does not close `out`.
bool writeCatalogue(const Catalogue& cat, platform::File& out);

/// G: asks whether unsaved work may go, asks for the name and loads the file.
void loadCatalogue(Catalogue& cat, Console& con, const CatalogueLimits& limits);

/// W: asks for the name and writes the catalogue through a scratch file in
/// the same directory that replaces the old file only once it is complete;
/// with `makeBakFiles` the old file becomes the .BAK file at that moment.
void saveCatalogue(Catalogue& cat, Console& con, bool makeBakFiles);

}  // namespace catalogue
