#pragma once
// The few arguments the programs answer: --help and --version.

namespace host {

/// Answers --help (with the one-line `summary`) and --version (showing
/// `version`) and refuses anything else; true when the program is to end at
/// once with `status`.
bool handleCommandLine(const char* program, const char* version, const char* summary, int argc,
                       char** argv, int& status);

}  // namespace host
