#pragma once
// Loading and saving the catalogue from the programs' menus.

#include "config/program.h"

namespace config {

/// G: loads a catalogue file.
void loadCatalogue(config::Program& p);

}  // namespace config

namespace config {
/// W: writes the catalogue file.
void saveCatalogue(config::Program& p);
}  // namespace config
