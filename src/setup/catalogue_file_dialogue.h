#pragma once
// The catalogue file as G, W and the start-up load show it: the name
// question, the questions before a load or a write, and the messages of
// every outcome.

#include <optional>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_codec.h"
#include "console/console.h"
#include "platform/platform.h"

namespace setup {

/// Asks for the catalogue file name with `prompt` (one %s, the default) and
/// keeps the answer in catalogueFileName; false when the user pressed ESC.
/// Resets the disks before returning true.
bool askCatalogueFileName(catalogue::Catalogue& cat, console::Console& con, const char* prompt);

/// The load as G shows it: announces the freeing and the loading and
/// reports the outcome on the console (`name` names the file in the
/// messages).
catalogue::LoadOutcome readCatalogue(catalogue::Catalogue& cat, console::Console& con,
                                     platform::File& in, const std::string& name,
                                     const catalogue::CatalogueLimits& limits);

/// Opens the named file and reads it as G does once it has the name; none
/// (after "File %s not found") when the file cannot be opened, and the
/// catalogue is then unchanged.
std::optional<catalogue::LoadOutcome> loadCatalogueFile(catalogue::Catalogue& cat,
                                                        console::Console& con,
                                                        const std::string& name,
                                                        const catalogue::CatalogueLimits& limits);

/// G: asks whether unsaved work may go, asks for the name and loads the file.
void loadCatalogue(catalogue::Catalogue& cat, console::Console& con,
                   const catalogue::CatalogueLimits& limits);

/// W: asks for the name and writes the catalogue through a scratch file in
/// the same directory that replaces the old file only once it is complete;
/// with `makeBakFiles` the old file becomes the .BAK file at that moment.
void saveCatalogue(catalogue::Catalogue& cat, console::Console& con, bool makeBakFiles);

/// The write of W once it has the name `name` and may write it: through a
/// scratch file that replaces the old file only once it is complete, the
/// old file becoming the .BAK file with `makeBakFiles` (a name that is
/// itself a .BAK name is then refused), and the companion index beside it
/// when the catalogue keeps one. Reports the outcome as W does; true when
/// the catalogue file was written (its index may not have been, and then
/// the catalogue stays unsaved).
bool writeCatalogueFile(catalogue::Catalogue& cat, console::Console& con, const std::string& name,
                        bool makeBakFiles);

}  // namespace setup
