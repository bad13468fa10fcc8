#pragma once
// The commands that work on the disks of the catalogue: N and R (D is
// setup::showStatistics).

namespace program {
struct Program;
}  // namespace program

namespace dravento {

void renameDisk(program::Program& p);
void removeDisks(program::Program& p);

}  // namespace dravento
