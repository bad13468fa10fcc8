#pragma once
// The configuration routine.

namespace program {
struct Program;
}  // namespace program

namespace setup {

/// Mode 0: start-up configuration; mode 1: the O command's dialogue.
void configure(program::Program& p, int mode);

/// The first steps of the start-up configuration: the default settings for
/// the memory there is, the colours, and `configFileName` from DRVOCNF
/// (completed from DRAVENTO.CNF). The file itself is not read.
void setStartupSettings(program::Program& p);

}  // namespace setup
