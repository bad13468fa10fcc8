// DRAVENTO: builds the platform, runs the program, returns its status.

#include "dravento/command_line.h"
#include "dravento/shell.h"
#include "platform/posix_platform.h"

int main(int argc, char** argv) {
  int status = 0;
  if (dravento::handleCommandLine("dravento", argc, argv, status)) return status;
  auto os = platform::makePosixPlatform();
  return dravento::runDravento(*os);
}
