#pragma once
// Steps the DRAVENTO and GRIDLIST menus share: the run of a menu program,
// the start clock, the date check, the quit question and the no-files refusal.

#include <cstdint>

#include "console/console.h"
#include "platform/platform.h"

namespace program {
struct Program;
}  // namespace program

namespace setup {

/// Runs a menu program on `os`: a fresh program, `startUp`, then `mainLoop`
/// unless the start-up refused to go on. Gives the exit status, 0.
int runMenuProgram(platform::Platform& os, bool (*startUp)(program::Program&),
                   void (*mainLoop)(program::Program&));

/// Waits until the clock's seconds have changed `secondChanges` times and
/// keeps the last reading as the start time.
void readStartClock(program::Program& p, int secondChanges);

/// Keeps today's date as the start date. Before `firstGoodYear` first prints
/// `warning` and asks "Do you want to continue (Y/N)? " (default No); false
/// when the answer is No.
bool confirmStartDate(program::Program& p, uint16_t firstGoodYear, const char* warning);

/// Asks "Return to DOS (Y/N)? " with `defaultAnswer`; on Yes takes the break
/// handler away and gives true.
bool confirmReturnToDos(program::Program& p, console::DefaultAnswer defaultAnswer);

/// False, after "No files in database!", when the catalogue holds no files.
bool needsFiles(program::Program& p);

/// Says "No disks in database!" and gives false when there are none.
bool needsDisks(program::Program& p);

}  // namespace setup
