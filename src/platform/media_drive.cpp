/*
 * Opens no media drive: the result is null for any path.
 */
#include "platform/media_drive.h"

namespace platform {

std::unique_ptr<Drive> openMediaDrive(const std::string& hostPath) {
  (void)hostPath;
  return nullptr;
}

}  // namespace platform
