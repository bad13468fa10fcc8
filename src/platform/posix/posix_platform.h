#pragma once
// The platform on a POSIX system: the terminal, the clock, the environment,
// drives mapped by DRVO_A ... DRVO_Z, and the printer set by DRVOPRN.

#include <memory>

#include "platform/routed_platform.h"

namespace platform {

/// Makes the platform of this process; the terminal is restored when it is
/// destroyed and on every way out of the program.
std::unique_ptr<Platform> makePosixPlatform();

/// The platform of a command that never prompts: the terminal's modes are
/// left alone, no key is ever read, and the screen and the error stream are
/// standard output and standard error, taking bytes as they stand (the
/// command writes UTF-8 itself).
std::unique_ptr<Platform> makePosixStreamPlatform();

}  // namespace platform
