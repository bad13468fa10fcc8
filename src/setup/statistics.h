#pragma once
// The D command of DRAVENTO and GRIDLIST.

namespace program {
struct Program;
}  // namespace program

namespace setup {

/// D: the counts, their maxima and the free memory.
void showStatistics(program::Program& p);

}  // namespace setup
