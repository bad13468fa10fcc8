#pragma once
// The D command of DRAVENTO and GRIDLIST.

#include "program/program.h"

namespace config {

/// D: the counts, their maxima and the free memory.
void showStatistics(program::Program& p);

}  // namespace config
