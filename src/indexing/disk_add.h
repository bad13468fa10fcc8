#pragma once
// Adding disks to the catalogue.

#include "config/program.h"

namespace indexing {

/// The A command: reads disks from the indexing drives into the catalogue.
void diskadd(config::Program& p);

}  // namespace indexing
