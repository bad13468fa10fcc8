#pragma once
// DRAVENTO's start-up and main loop.

#include "platform/platform.h"

namespace program {
struct Program;
}  // namespace program

namespace dravento {

/// The title, start clock, date check, instructions offer, Ctrl-C handler and
/// configuration; false when the user chose to stop at the date warning.
bool startUp(program::Program& p);

/// Reads and runs commands until a quit command ends the program.
void mainLoop(program::Program& p);

/// Runs the one command `key` (already masked with 0xDF); false when it
/// ended the program.
bool runCommand(program::Program& p, int key);

/// The whole program: start-up, then the main loop. Returns the exit status.
int runDravento(platform::Platform& os);

}  // namespace dravento
