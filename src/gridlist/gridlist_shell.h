#pragma once
// GRIDLIST's start-up and main menu.

#include <cstdint>

#include "platform/platform.h"

namespace program {
struct Program;
}  // namespace program

namespace gridlist {

/// The title, start-up pause, date check, Ctrl-C handler, categories and
/// start-up configuration; false when the user chose to stop at the date
/// warning.
bool startUp(program::Program& p);

/// Runs the one command `key` (already masked with 0xDF); false when it
/// ended the program.
bool runCommand(program::Program& p, int key);

/// Reads and runs commands until Q ends the program.
void mainLoop(program::Program& p);

/// The whole program: start-up, then the main loop. Returns the exit status.
int runGridlist(platform::Platform& os);

}  // namespace gridlist
