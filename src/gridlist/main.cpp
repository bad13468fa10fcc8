// GRIDLIST: builds the platform, runs the program, returns its status.

#include "drives/drive_mapping.h"
#include "gridlist/gridlist_shell.h"
#include "host/command_line.h"
#include "host/posix_platform.h"
#include "platform/version.h"

int main(int argc, char** argv) {
  int status = 0;
  // Arguments are settled before a platform is built; `status` counts only when this returns true.
  if (host::handleCommandLine("gridlist", DRAVENTO_VERSION,
                              "Prints a DRAVENTO catalogue in several columns.", argc, argv,
                              status)) {
    return status;
  }
  // Owned here until the program returns, as runGridlist takes only a reference.
  auto os = host::makePosixPlatform(drives::makeDriveMapper());
  return gridlist::runGridlist(*os);
}
