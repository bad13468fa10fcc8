#pragma once
// The catalogue file: loading (G, and the load at start-up) and writing (W).

#include <cstdint>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/console.h"
#include "platform/platform.h"

namespace catalogue {

/// The largest counts a loaded catalogue may have (the configured maxima).
struct CatalogueLimits {
  uint16_t maxFiles = 0;
  uint16_t maxDisks = 0;
  uint16_t maxSubdirs = 0;
};

/// How reading an open catalogue file ended.
enum class LoadOutcome { Loaded, ReadError, NotCatalogue, TooLarge, OutOfCore };

/// Room of the text lines of the file.
constexpr uint16_t kMagicRoom = 8;
constexpr uint16_t kVersionRoom = 6;
constexpr uint16_t kTextRoom = 254;

/// Asks for the catalogue file name with `prompt` (one %s, the default) and
/// keeps the answer in catalogueFileName; false when the user pressed ESC.
/// Resets the disks before returning true.
bool askCatalogueFileName(Catalogue& cat, Console& con, const char* prompt);

/// Frees the catalogue and reads it from `in` (named `name` in messages),
/// reporting progress and failures on the console; closes `in`. After any
/// failure the catalogue is empty but for entry 0 "Root".
LoadOutcome readCatalogue(Catalogue& cat, Console& con, platform::File& in,
                          const std::string& name, const CatalogueLimits& limits);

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
