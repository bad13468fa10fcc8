// GRIDLIST: builds the platform, runs the program, returns its status.

#include "catalogue/command_line.h"
#include "gridlist/gridlist_shell.h"
#include "platform/posix_platform.h"

int main(int argc, char** argv) {
  int status = 0;
  if (catalogue::handleCommandLine("gridlist", "1.0", argc, argv, status)) return status;
  auto os = platform::makePosixPlatform();
  return gridlist::runGridlist(*os);
}
