#pragma once
// Choosing the indexing drives.

#include "program/program.h"

namespace indexing {

/// The I command: asks for the two indexing drives.
void setdrives(program::Program& p);

}  // namespace indexing
