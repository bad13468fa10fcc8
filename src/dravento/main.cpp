// DRAVENTO: builds the platform, runs the program, returns its status.

#include "dravento/command_line.h"
#include "dravento/shell.h"
#include "drives/drive_mapping.h"
#include "host/posix_platform.h"

// Any argument selects the command line on a stream platform; without one the menu program runs.
// Either way the platform outlives the run, whose result is the exit status.
int main(int argc, char** argv) {
  if (argc > 1) {
    auto os = host::makePosixStreamPlatform(drives::makeDriveMapper());
    return dravento::runCommandLine(*os, dravento::argumentsOf(argc, argv),
                                    dravento::CatalogueAtEnd::ProcessEnds);
  }
  auto os = host::makePosixPlatform(drives::makeDriveMapper());
  return dravento::runDravento(*os);
}
