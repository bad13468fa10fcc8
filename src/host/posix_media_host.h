#pragma once
// The host as the media drives see it (platform/media_host.h): image files
// and folders held by descriptor, and libdsk in an isolated child.

#include <memory>

#include "platform/media_host.h"

namespace host {

/// The media host of this process.
std::shared_ptr<platform::MediaHost> makePosixMediaHost();

}  // namespace host
