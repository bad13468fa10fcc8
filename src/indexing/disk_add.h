#pragma once
// Adding disks to the catalogue.

#include "program/program.h"

namespace indexing {

/// The A command: reads disks from the indexing drives into the catalogue.
void diskadd(program::Program& p);

}  // namespace indexing
