// VOLMERGE: builds the platform, runs the merge, returns its status.

#include "catalogue/command_line.h"
#include "platform/posix_platform.h"
#include "volmerge/merge.h"

int main(int argc, char** argv) {
  int status = 0;
  if (catalogue::handleCommandLine("volmerge", "3.1", argc, argv, status)) return status;
  auto os = platform::makePosixPlatform();
  return volmerge::runVolmerge(*os);
}
