#pragma once
// The settings and the catalogue of a command that never asks: the
// configuration as start-up reads it, then the catalogue as G loads it.

#include <optional>
#include <string>

#include "platform/kept_screen_platform.h"
#include "program/program.h"

namespace dravento {

/// How a command's catalogue is loaded.
enum class CommandLoad {
  /// The tables are made for the file, whatever the configured limits (a
  /// command that only reads); a file that is not there is an error.
  ToRead,
  /// The tables are made for the configured limits, as the program makes
  /// them (a command that adds); a file that is not there is a new,
  /// empty catalogue.
  ToAdd,
};

/// Sets up `p` (a program on `view`) and loads its catalogue: the
/// configuration file of DRVOCNF, or the defaults when there is no such
/// file; then `name` (code page 437, used as it stands) or else the name G
/// offers (DRVODIR completed from DRAVENTO.DIR), which becomes the
/// catalogue's file name. True when the catalogue is loaded (and then
/// `message` holds the line that says a companion index was set aside, if
/// one was); otherwise `message` holds what the program said (G's message,
/// or the configuration reader's), one line each, without bells or progress.
bool loadCommandCatalogue(program::Program& p, platform::KeptScreenPlatform& view,
                          const std::optional<std::string>& name, std::string& message,
                          CommandLoad load = CommandLoad::ToRead);

/// The lines of screen text worth showing as an error: without bells, blank
/// lines and the "Loading..." progress, each ended by a line feed.
std::string messageLines(const std::string& screenText);

}  // namespace dravento
