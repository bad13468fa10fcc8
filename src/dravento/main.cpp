// DRAVENTO: builds the platform, runs the program, returns its status.

#include "dravento/shell.h"
#include "platform/posix/command_line.h"
#include "platform/posix/posix_platform.h"
#include "platform/version.h"

int main(int argc, char** argv) {
  int status = 0;
  if (platform::handleCommandLine("dravento", DRAVENTO_VERSION,
                                  "Catalogues the contents of floppy disks, disk images and directories.", argc, argv,
                                  status)) {
    return status;
  }
  auto os = platform::makePosixPlatform();
  return dravento::runDravento(*os);
}
