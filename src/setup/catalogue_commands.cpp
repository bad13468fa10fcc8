/*
 * Takes the catalogue, the console and the configured settings out of the program state and hands
 * them to the dialogues that load and save.
 */
#include "setup/catalogue_commands.h"

#include "program/program.h"
#include "setup/catalogue_file_dialogue.h"

namespace setup {

namespace {

catalogue::CatalogueLimits limitsOf(const program::Program& p) {
  return {p.cfg.maxFiles, p.cfg.maxDisks, p.cfg.maxSubdirs};
}

}  // namespace

void loadCatalogue(program::Program& p) { loadCatalogue(p.cat, p.con, limitsOf(p)); }

void saveCatalogue(program::Program& p) { saveCatalogue(p.cat, p.con, p.cfg.makeBakFiles != 0); }

}  // namespace setup
