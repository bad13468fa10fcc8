// DRAVENTO: builds the platform, runs the program, returns its status.

#include "catalogue/command_line.h"
#include "dravento/shell.h"
#include "platform/posix_platform.h"

int main(int argc, char** argv) {
  int status = 0;
  if (catalogue::handleCommandLine("dravento", "3.1", argc, argv, status)) return status;
  auto os = platform::makePosixPlatform();
  return dravento::runDravento(*os);
}
