#pragma once
// The commands that work on the disks of the catalogue: N and R (D is
// config::showStatistics).

#include "program/program.h"

namespace dravento {

void renameDisk(program::Program& p);
void removeDisks(program::Program& p);

}  // namespace dravento
