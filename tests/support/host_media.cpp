#include "support/host_media.h"

#include "host/posix_media_host.h"

namespace platform {

std::shared_ptr<MediaHost> hostMedia() {
  static const std::shared_ptr<MediaHost> media = host::makePosixMediaHost();
  return media;
}

}  // namespace platform
