#pragma once
// DRAVENTO from the shell: the forms that never prompt (--find, --export)
// beside --help and --version.

#include <string>
#include <vector>

#include "platform/platform.h"

namespace dravento {

/// The arguments after the program name.
std::vector<std::string> argumentsOf(int argc, char** argv);

/// What becomes of the catalogue a command loaded: freed before the command
/// returns, or left for the end of the process, which the command is the
/// last thing before (`os` must then not be used again).
enum class CatalogueAtEnd { FreeCatalogue, ProcessEnds };

/// Runs the command the arguments name on `os`, whose screen and error
/// stream take UTF-8 as it stands; returns the exit status: 0 (for --find:
/// something matched), 1 (--find: nothing matched), 2 (an error, or
/// arguments that are refused). Nothing is written but to the two streams.
int runCommandLine(platform::Platform& os, const std::vector<std::string>& args,
                   CatalogueAtEnd ending = CatalogueAtEnd::FreeCatalogue);

}  // namespace dravento
