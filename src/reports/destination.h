#pragma once
// Where a listing goes: the printer, the screen or a disk file.

#include <optional>
#include <string>

#include "config/program.h"

namespace reports {

/// 1 when file `name` exists and the user refuses to overwrite it, else 0.
int askoverwrite(config::Program& p, const std::string& name);

/// The chosen destination.
struct Destination {
  /// 'P', 'S' or 'D'.
  char letter = 'S';
  /// "PRN:", "CON:" or the typed file name.
  std::string name = "CON:";
};

/// The screen, without a question.
inline Destination screenDestination() { return Destination{'S', "CON:"}; }

/// Prints `prompt`, reads one key with echo and upper-cases it; after the key
/// prints "\n" when `newlineAfterKey`. P, S: the devices; D: asks the file
/// name (ESC, an empty name and a refused overwrite end the question, the
/// empty name with "What?"); any other key: "What?". None when the command
/// is to end.
std::optional<Destination> askDestination(config::Program& p, const char* prompt, bool newlineAfterKey);

}  // namespace reports
