#pragma once
// The configuration routine.

namespace program {
struct Program;
}  // namespace program

namespace setup {

/// Mode 0: start-up configuration; mode 1: the O command's dialogue.
void configure(program::Program& p, int mode);

}  // namespace setup
