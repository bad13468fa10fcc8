#include "media/media_drive.h"

#include <sys/stat.h>

#include "media/fat_drive.h"
#include "media/fat_image_changer.h"

namespace media {

// An image file or a block device is read as a FAT volume (a file that holds
// none answers like a drive without a formatted disk). A folder is a changer
// when everything in it (names beginning with a dot aside) is an image file
// (.img, .ima, .vfd, .flp, .dsk); any other folder is left to the host
// directory drive.
std::unique_ptr<platform::Drive> openMediaDrive(const std::string& hostPath) {
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) return nullptr;
  if (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) return FatDrive::forHostPath(hostPath);
  if (S_ISDIR(st.st_mode) && ImageChanger::isChangerFolder(hostPath)) {
    return std::make_unique<ImageChanger>(hostPath);
  }
  return nullptr;
}

}  // namespace media
