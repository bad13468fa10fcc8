#pragma once
// The host as the media drives see it (platform/media_host.h): image files
// and folders held by descriptor, and the decoder in a process of its own.

#include <memory>

#include "platform/media_host.h"

namespace host {

/// The media host of this process, decoding with `decoder` (none: a
/// decoder process of its own, started when it is first needed).
std::shared_ptr<platform::MediaHost> makePosixMediaHost(
    std::shared_ptr<platform::Decoder> decoder = nullptr);

}  // namespace host
