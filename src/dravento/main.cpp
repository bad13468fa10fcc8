// DRAVENTO: builds the platform, runs the program, returns its status.

#include "dravento/command_line.h"
#include "dravento/shell.h"
#include "platform/posix/posix_platform.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    auto os = platform::makePosixStreamPlatform();
    return dravento::runCommandLine(*os, dravento::argumentsOf(argc, argv),
                                    dravento::Ending::ProcessEnds);
  }
  auto os = platform::makePosixPlatform();
  return dravento::runDravento(*os);
}
