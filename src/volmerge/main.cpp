// VOLMERGE: builds the platform, runs the merge, returns its status.

#include "platform/posix/command_line.h"
#include "platform/posix/posix_platform.h"
#include "platform/version.h"
#include "volmerge/merge.h"

// Lets handleCommandLine settle the run first, returning the status it supplies; otherwise creates
// the POSIX platform and returns the status of the merge run on it.
int main(int argc, char** argv) {
  int status = 0;
  if (platform::handleCommandLine("volmerge", DRAVENTO_VERSION,
                                  "Merges two DRAVENTO catalogue files into a third.", argc, argv,
                                  status)) {
    return status;
  }
  auto os = platform::makePosixPlatform();
  return volmerge::runVolmerge(*os);
}
