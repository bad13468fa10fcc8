#include "media/media_drive.h"

#include <sys/stat.h>

#include "media/disk_image_kind.h"
#include "media/fat_drive.h"
#include "media/fat_image_changer.h"
#include "media/packed_images.h"

namespace media {

namespace {

bool isPackedFile(const std::string& path) {
  uint8_t head[512];
  size_t n = 0;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
  }
  return classifyDiskImage(path, head, n) == DiskImageKind::Packed;
}

}  // namespace

// An image file (raw, a sector image, a packed file of one image) or a block
// device is read as a FAT volume (a file that holds none answers like a
// drive without a formatted disk). A packed file of several images is a
// changer over them. A folder is a changer when everything in it (names
// beginning with a dot aside) is an image file (see
// ImageChanger::isImageName); any other folder is left to the host
// directory drive.
std::unique_ptr<platform::Drive> openMediaDrive(const std::string& hostPath) {
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) return nullptr;
  if (S_ISREG(st.st_mode) && isPackedFile(hostPath) &&
      listPackedImages(hostPath).images.size() > 1) {
    return ImageChanger::forPackedFile(hostPath);
  }
  if (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) return FatDrive::forHostPath(hostPath);
  if (S_ISDIR(st.st_mode) && ImageChanger::isChangerFolder(hostPath)) {
    return std::make_unique<ImageChanger>(hostPath);
  }
  return nullptr;
}

}  // namespace media
