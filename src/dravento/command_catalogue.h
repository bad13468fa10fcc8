#pragma once
// The settings and the catalogue of a command that never asks: the
// configuration as start-up reads it, then the catalogue as G loads it.

#include <optional>
#include <string>

#include "platform/read_only_platform.h"
#include "program/program.h"

namespace dravento {

/// Sets up `p` (a program on `view`) and loads its catalogue: the
/// configuration file of DRVOCNF, or the defaults when there is no such
/// file; then `name` (code page 437, used as it stands) or else the name G
/// offers (DRVODIR completed from DRAVENTO.DIR). True when the catalogue is
/// loaded (and then `message` holds the line that says a companion index was
/// set aside, if one was); otherwise `message` holds what the program said
/// (G's message, or the configuration reader's), one line each, without
/// bells or progress.
bool loadCommandCatalogue(program::Program& p, platform::ReadOnlyPlatform& view,
                          const std::optional<std::string>& name, std::string& message);

/// The lines of screen text worth showing as an error: without bells, blank
/// lines and the "Loading..." progress, each ended by a line feed.
std::string messageLines(const std::string& screenText);

}  // namespace dravento
