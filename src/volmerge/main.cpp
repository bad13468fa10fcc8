// VOLMERGE: builds the platform, runs the merge, returns its status.

#include "drives/drive_mapping.h"
#include "host/command_line.h"
#include "host/posix_platform.h"
#include "platform/version.h"
#include "volmerge/merge.h"

// Lets the shared command-line handler answer first and returns the status it set when it reports
// the call as dealt with; otherwise runs the interactive merge.
int main(int argc, char** argv) {
  int status = 0;
  if (host::handleCommandLine("volmerge", DRAVENTO_VERSION,
                              "Merges two DRAVENTO catalogue files into a third.", argc, argv,
                              status)) {
    return status;
  }
  auto os = host::makePosixPlatform(drives::makeDriveMapper());
  return volmerge::runVolmerge(*os);
}
