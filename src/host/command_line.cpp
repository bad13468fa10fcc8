/*
 * Settles the command line before the program proper runs: without arguments it lets the program
 * go on, a lone --help or --version is answered on standard output with status 0, and anything
 * else gets the usage line on standard error with status 2.
 */
#include "host/command_line.h"

#include <cstdio>
#include <cstring>

namespace host {

bool handleCommandLine(const char* program, const char* version, const char* summary, int argc,
                       char** argv, int& status) {
  if (argc <= 1) return false;
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::printf(
        "Usage: %s [--help | --version]\n"
        "%s\n"
        "The program takes no other arguments: it is driven by keys and prompts.\n"
        "See %s(1) for the keys and the environment variables.\n"
        "  --help     show this text\n"
        "  --version  show the version\n",
        program, summary, program);
    status = 0;
    return true;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", program, version);
    status = 0;
    return true;
  }
  // An option followed by a second argument ends here too.
  std::fprintf(stderr, "Usage: %s [--help | --version]\n", program);
  status = 2;
  return true;
}

}  // namespace host
