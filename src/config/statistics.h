#pragma once
// The D command of DRAVENTO and GRIDLIST.

#include "config/program.h"

namespace config {

/// D: the counts, their maxima and the free memory.
void showStatistics(Program& p);

}  // namespace config
