#pragma once
// The platform on a POSIX system: the terminal, the clock, the environment,
// drives mapped by DRVO_A ... DRVO_Z, and the printer set by DRVOPRN.

#include <memory>

#include "platform/drive_mapper.h"
#include "platform/platform.h"

namespace host {

/// Makes the platform of this process; the terminal is restored when it is
/// destroyed and on every way out of the program. `drives` turns what the
/// DRVO_ variables name into drives (none: no letter names a drive).
std::unique_ptr<platform::Platform> makePosixPlatform(
    std::unique_ptr<platform::DriveMapper> drives);

/// The platform of a command that never prompts: the terminal's modes are
/// left alone, no key is ever read, and the screen and the error stream are
/// standard output and standard error, taking bytes as they stand (the
/// command writes UTF-8 itself).
std::unique_ptr<platform::Platform> makePosixStreamPlatform(
    std::unique_ptr<platform::DriveMapper> drives);

}  // namespace host
