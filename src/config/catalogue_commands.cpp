#include "config/catalogue_commands.h"

namespace config {

/// G: loads a catalogue file.
void loadCatalogue(config::Program& p) {
  p.con.sayWhat();
}

}  // namespace config

namespace config {
void saveCatalogue(config::Program& p) { p.con.sayWhat(); }
}  // namespace config
