#pragma once
// The platform on a POSIX system: the terminal, the clock, the environment,
// drives mapped by DRVO_A ... DRVO_Z, and the printer set by DRVOPRN.

#include <memory>

#include "platform/posix/routed_platform.h"

namespace platform {

/// Makes the platform of this process; the terminal is restored when it is
/// destroyed and on every way out of the program.
std::unique_ptr<Platform> makePosixPlatform();

}  // namespace platform
