#pragma once
// Choosing the indexing drives.

#include "config/program.h"

namespace indexing {

/// The I command: asks for the two indexing drives.
void setdrives(config::Program& p);

}  // namespace indexing
