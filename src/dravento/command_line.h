#pragma once
// The few arguments the programs answer: --help and --version.

namespace dravento {

/// Answers --help and --version and refuses anything else; true when the
/// program is to end at once with `status`.
bool handleCommandLine(const char* program, int argc, char** argv, int& status);

}  // namespace dravento
