/*
 * Wraps the freeing, allocating and removing of catalogue data in overloads that take a Console
 * and print what is done.
 */
#include "catalogue/catalogue_notices.h"

namespace catalogue {

void freeCatalogue(Catalogue& cat, Console& con) {
  if (cat.volumeCount() > 0) {
    con.printf("Freeing previously used space, may take a while for large database...");
  }
  freeCatalogue(cat);
  con.printf("\n");
}

void allocateCatalogue(Catalogue& cat, Console& con, uint16_t maxFiles, uint16_t maxDisks,
                       uint16_t maxSubdirs) {
  // With maxSubdirs at 0, or tables already of the sizes asked for, nothing is freed and no notice
  // appears.
  if (cat.maxSubdirs() != 0 && !tablesSizedFor(cat, maxFiles, maxDisks, maxSubdirs)) {
    freeCatalogue(cat, con);
  }
  allocateCatalogue(cat, maxFiles, maxDisks, maxSubdirs);
}

bool removeVolume(Catalogue& cat, Console& con, const char* name, const char* verb) {
  if (!removeVolume(cat, name)) return false;
  con.printf("Volume %s %s\n", name, verb);
  return true;
}

}  // namespace catalogue
