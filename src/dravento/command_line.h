#pragma once
// DRAVENTO from the shell: the forms that never prompt (--find, --export,
// --add) beside --help and --version.

#include <string>
#include <vector>

#include "dravento/add_command.h"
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
/// arguments that are refused); --add has its own (see runAdd). Only --add
/// writes a file (the catalogue, once); the others write only to the two
/// streams. `makeHost` makes the media hosts --add reads through (none:
/// the host's own).
int runCommandLine(platform::Platform& os, const std::vector<std::string>& args,
                   CatalogueAtEnd ending = CatalogueAtEnd::FreeCatalogue,
                   const MediaHostMaker& makeHost = {});

}  // namespace dravento
