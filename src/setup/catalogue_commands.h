#pragma once
// Loading and saving the catalogue from the programs' menus.

namespace program {
struct Program;
}  // namespace program

namespace setup {

/// G: loads a catalogue file.
void loadCatalogue(program::Program& p);

}  // namespace setup

namespace setup {
/// W: writes the catalogue file.
void saveCatalogue(program::Program& p);
}  // namespace setup
