/*
 * Builds each media host on the first call, in a function-local static whose initialisation is
 * thread-safe, and returns that instance ever after.
 */
#include "support/host_media.h"

#include "decoding/in_process_decoder.h"
#include "host/posix_media_host.h"

namespace platform {

std::shared_ptr<MediaHost> hostMedia() {
  static const std::shared_ptr<MediaHost> media = host::makePosixMediaHost();
  return media;
}

std::shared_ptr<MediaHost> inProcessMedia() {
  static const std::shared_ptr<MediaHost> media =
      host::makePosixMediaHost(std::make_shared<decoding::InProcessDecoder>());
  return media;
}

}  // namespace platform
