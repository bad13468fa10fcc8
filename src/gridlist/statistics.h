#pragma once
// GRIDLIST's D command.

#include "config/program.h"

namespace gridlist {

/// D: the counts, their maxima and the free memory.
void showStatistics(config::Program& p);

}  // namespace gridlist
