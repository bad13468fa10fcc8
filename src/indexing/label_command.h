#pragma once
// Writing volume labels.

#include "config/program.h"

namespace indexing {

/// The L command: writes or changes the label of the disk in the first indexing drive.
void labelCommand(config::Program& p);

}  // namespace indexing
