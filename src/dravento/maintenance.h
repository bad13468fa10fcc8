#pragma once
// The commands that work on the disks of the catalogue: N and R (D is
// config::showStatistics).

#include "config/program.h"

namespace dravento {

void renameDisk(config::Program& p);
void removeDisks(config::Program& p);

}  // namespace dravento
