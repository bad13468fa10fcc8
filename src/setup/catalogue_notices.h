#pragma once
// The catalogue's changes as the dialogues show them: each of these does
// what the model's routine of the same name does and says so on the
// console, with the messages the commands have always shown.

#include <cstdint>

#include "catalogue/catalogue.h"
#include "console/console.h"

namespace setup {

/// Frees the catalogue; "Freeing previously used space..." first when it
/// holds disks, and a line end after.
void freeCatalogue(catalogue::Catalogue& cat, console::Console& con);

/// Allocates the tables for the given maxima; when old tables of other sizes
/// must go first, frees them as above.
void allocateCatalogue(catalogue::Catalogue& cat, console::Console& con, uint16_t maxFiles,
                       uint16_t maxDisks, uint16_t maxSubdirs);

/// Removes the volume named `name` and says "Volume NAME verb"; false, and
/// silent, when there is no such volume.
bool removeVolume(catalogue::Catalogue& cat, console::Console& con, const char* name,
                  const char* verb);

}  // namespace setup
