#pragma once
// The few arguments the programs answer: --help and --version.

namespace catalogue {

/// Answers --help and --version (showing `version`) and refuses anything
/// else; true when the program is to end at once with `status`.
bool handleCommandLine(const char* program, const char* version, int argc, char** argv,
                       int& status);

}  // namespace catalogue
