#pragma once
// The media host of the real system, for tests that read image files and
// folders on the host.

#include <memory>

#include "platform/media_host.h"

namespace platform {

/// One media host for the whole test program.
std::shared_ptr<MediaHost> hostMedia();

}  // namespace platform
