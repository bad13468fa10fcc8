#pragma once
// Where a listing goes: the printer, the screen or a disk file.

#include <optional>
#include <string>

#include "reports/text_output.h"

namespace program {
struct Program;
}  // namespace program

namespace reports {

/// True when file `name` exists and the user refuses to overwrite it.
bool overwriteRefused(program::Program& p, const std::string& name);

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
std::optional<Destination> askDestination(program::Program& p, const char* prompt,
                                          bool newlineAfterKey);

/// Opens `destination` for writing as a listing stream: in text mode, but
/// for the console, whose screen ends lines itself. None when it cannot be
/// opened.
std::optional<TextModeOutput> openListingStream(platform::Platform& os,
                                                const Destination& destination);

/// A listing's destination, opened.
struct OpenDestination {
  /// 'P', 'S' or 'D', as chosen.
  char letter = 'S';
  /// The listing stream.
  TextModeOutput out;
};

/// Prints "\n" and opens `destination` for a listing; when it cannot be
/// opened says "%cUnable to open %s for output\n" and gives none.
std::optional<OpenDestination> openDestination(program::Program& p, const Destination& destination);

/// Asks "Output to printer, screen or disk (P/S/D)? " and opens the answer
/// as openDestination does. None when the command is to end.
std::optional<OpenDestination> askAndOpenDestination(program::Program& p);

}  // namespace reports
