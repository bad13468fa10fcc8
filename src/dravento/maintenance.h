#pragma once
// The commands that work on the catalogue as a whole: D, N and R.

#include "config/program.h"

namespace dravento {

void showStatistics(config::Program& p);
void renameDisk(config::Program& p);
void removeDisks(config::Program& p);

}  // namespace dravento
