/*
 * Wraps the catalogue model's routines of the same names so that freeing, reallocating and
 * removing also report on the console.
 */
#include "setup/catalogue_notices.h"

namespace setup {

void freeCatalogue(catalogue::Catalogue& cat, console::Console& con) {
  // Asked before the model frees the tables, as the count is gone afterwards.
  if (cat.volumeCount() > 0) {
    con.printf("Freeing previously used space, may take a while for large database...");
  }
  catalogue::freeCatalogue(cat);
  con.printf("\n");
}

void allocateCatalogue(catalogue::Catalogue& cat, console::Console& con, uint16_t maxFiles,
                       uint16_t maxDisks, uint16_t maxSubdirs) {
  // With no subdirectory limit set yet, or with unchanged sizes, nothing is freed or printed.
  if (cat.maxSubdirs() != 0 && !catalogue::tablesSizedFor(cat, maxFiles, maxDisks, maxSubdirs)) {
    freeCatalogue(cat, con);
  }
  catalogue::allocateCatalogue(cat, maxFiles, maxDisks, maxSubdirs);
}

bool removeVolume(catalogue::Catalogue& cat, console::Console& con, const char* name,
                  const char* verb) {
  if (!catalogue::removeVolume(cat, name)) return false;
  con.printf("Volume %s %s\n", name, verb);
  return true;
}

}  // namespace setup
