/*
 * Passes the catalogue and console to the catalogue file routines, adding the size limits from the
 * configuration for loading and the backup setting for saving.
 */
#include "setup/catalogue_commands.h"

#include "catalogue/catalogue_file.h"
#include "program/program.h"

namespace config {

namespace {

catalogue::CatalogueLimits limitsOf(const program::Program& p) {
  return {p.cfg.maxFiles, p.cfg.maxDisks, p.cfg.maxSubdirs};
}

}  // namespace

void loadCatalogue(program::Program& p) { catalogue::loadCatalogue(p.cat, p.con, limitsOf(p)); }

void saveCatalogue(program::Program& p) {
  catalogue::saveCatalogue(p.cat, p.con, p.cfg.makeBakFiles != 0);
}

}  // namespace config
