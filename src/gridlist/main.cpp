// GRIDLIST: builds the platform, runs the program, returns its status.

#include "gridlist/gridlist_shell.h"
#include "platform/posix/command_line.h"
#include "platform/posix/posix_platform.h"
#include "platform/version.h"

int main(int argc, char** argv) {
  int status = 0;
  // A true result means the arguments have settled the run and status holds the exit code, so no
  // platform is built.
  if (platform::handleCommandLine("gridlist", DRAVENTO_VERSION,
                                  "Prints a DRAVENTO catalogue in several columns.", argc, argv,
                                  status)) {
    return status;
  }
  auto os = platform::makePosixPlatform();
  // The platform is passed by reference and stays owned here until the program returns.
  return gridlist::runGridlist(*os);
}
