#pragma once
// The printer, "PRN:": a file that listings are appended to, or a command
// that they are piped to.

#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace host {

/// Where the printer goes when DRVOPRN is not set: this file in the working
/// directory, appended to.
constexpr const char* kDefaultPrinterFile = "DRAVENTO.PRN";

/// Opens the printer as DRVOPRN says: "|command" runs the command with
/// /bin/sh and feeds it the output; any other value names a host file to
/// append to; none means kDefaultPrinterFile. nullptr when the printer
/// cannot be opened, also when the file is a symbolic link.
std::unique_ptr<platform::File> openPrinter(const std::optional<std::string>& setting);

}  // namespace host
