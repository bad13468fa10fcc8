#pragma once
// The media host of the real system, for tests that read image files and
// folders on the host.

#include <memory>

#include "platform/media_host.h"

namespace platform {

/// One media host for the whole test program, decoding through the
/// decoder process as the programs do.
std::shared_ptr<MediaHost> hostMedia();

/// One media host that decodes in this process, for the fuzz targets.
std::shared_ptr<MediaHost> inProcessMedia();

}  // namespace platform
