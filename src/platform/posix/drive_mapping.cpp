#include "platform/posix/drive_mapping.h"

#include <sys/stat.h>

#include "media/host_directory_drive.h"
#include "media/media_drive.h"

namespace platform {

std::string mappingVariable(char letter) { return std::string("DRVO_") + letter; }

std::unique_ptr<Drive> driveForMapping(const std::string& hostPath) {
  if (hostPath.empty()) return nullptr;
  if (auto media = openMediaDrive(hostPath)) return media;
  struct stat info {};
  if (stat(hostPath.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
  return std::make_unique<HostDirectoryDrive>(hostPath, true);
}

}  // namespace platform
