/*
 * Compares the arguments with two exact spellings and, on a match or a refusal, prints the answer
 * and sets the exit status.
 */
#include "catalogue/command_line.h"

#include <cstdio>
#include <cstring>

namespace catalogue {

bool handleCommandLine(const char* program, const char* version, int argc, char** argv,
                       int& status) {
  // `status` stays untouched here, so the caller may read it only after true.
  if (argc <= 1) return false;
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::printf("Usage: %s\n"
                "Runs the %s program; it takes no arguments and is driven by keys.\n"
                "See %s(1) for the environment variables and keys.\n"
                "  --help     show this text\n"
                "  --version  show the version\n",
                program, program, program);
    status = 0;
    return true;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", program, version);
    status = 0;
    return true;
  }
  // Known options given together, as in `--help --version`, also end here.
  std::fprintf(stderr, "Usage: %s [--help | --version]\n", program);
  status = 2;
  return true;
}

}  // namespace catalogue
