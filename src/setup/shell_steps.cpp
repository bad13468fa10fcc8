/*
 * Runs a menu program around one Program object and supplies the checks made on the way in, before
 * commands and on the way out. The clock and date steps fill p.start, the date only once it is
 * accepted. The steps that give a bool use true for going ahead with what was asked, which for the
 * quit question means leaving.
 */
#include "setup/shell_steps.h"

#include <memory>

#include "platform/screen_code.h"
#include "program/program.h"

namespace setup {

namespace {
using platform::kBell;
}  // namespace

int runMenuProgram(platform::Platform& os, bool (*startUp)(program::Program&),
                   void (*mainLoop)(program::Program&)) {
  auto program = std::make_unique<program::Program>(os);
  // A refused start-up also gives 0, so the caller cannot tell it from a normal end.
  if (!startUp(*program)) return 0;
  mainLoop(*program);
  return 0;
}

void readStartClock(program::Program& p, int secondChanges) {
  platform::TimeOfDay now = p.os.timeOfDay();
  for (int counted = 0; counted < secondChanges; ++counted) {
    // Each wait starts from the second last read. Three changes from 12:00:58 pass 59 and 0 and
    // end at 12:01:01, with hour and minute from that same reading.
    now = p.os.waitForSecondChange(now.second);
  }
  p.start.hour = now.hour;
  p.start.minute = now.minute;
  p.start.second = now.second;
}

bool confirmStartDate(program::Program& p, uint16_t firstGoodYear, const char* warning) {
  platform::Date today = p.os.today();
  if (today.year < firstGoodYear) {
    p.con.puts(warning);
    p.con.printfCodes("\n%cDo you want to continue (Y/N)? ", kBell);
    // Leaving here keeps p.start's date untouched. A year equal to firstGoodYear is never
    // questioned.
    if (!p.con.askYesNo(console::DefaultAnswer::No)) return false;
  }
  p.start.day = today.day;
  p.start.month = today.month;
  p.start.year = today.year;
  return true;
}

bool confirmReturnToDos(program::Program& p, console::DefaultAnswer defaultAnswer) {
  p.con.printf("\nReturn to DOS (Y/N)? ");
  if (p.con.askYesNo(defaultAnswer)) {
    p.os.installBreakHandler(nullptr);
    return true;
  }
  return false;
}

bool needsFiles(program::Program& p) {
  if (p.cat.fileCount() == 0) {
    p.con.printfCodes("%cNo files in database!\n", kBell);
    return false;
  }
  return true;
}

bool needsDisks(program::Program& p) {
  if (p.cat.volumeCount() == 0) {
    p.con.printfCodes("%cNo disks in database!\n", kBell);
    return false;
  }
  return true;
}

}  // namespace setup
