#include "media/media_drive.h"

#include <sys/stat.h>

#include "media/disk_image_file.h"
#include "media/fat_drive.h"
#include "media/fat_image_changer.h"
#include "media/packed_images.h"

namespace media {

// An image file (raw, a sector image, a packed file of one image) or a block
// device is read as a FAT volume (a file that holds none answers like a
// drive without a formatted disk). A packed file of several images is a
// changer over them. A folder is a changer when everything in it (names
// beginning with a dot aside) is an image file (see
// ImageChanger::isImageName); any other folder is left to the host
// directory drive. Copies that a label change cut short left beside an
// image are removed as its drive starts.
std::unique_ptr<platform::Drive> openMediaDrive(const std::string& hostPath) {
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) return nullptr;
  if (S_ISDIR(st.st_mode)) {
    if (!ImageChanger::isChangerFolder(hostPath)) return nullptr;
    return std::make_unique<ImageChanger>(hostPath);
  }
  if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode)) return nullptr;
  if (std::shared_ptr<host::ImageFile> file = host::ImageFile::openPath(hostPath)) {
    if (file->folder()) host::removeLeftoverCopies(*file->folder(), {file->name()});
    if (!file->blockDevice() && isPackedFile(*file)) {
      PackedListing listing = listPackedImages(file);
      if (listing.images.size() > 1) return ImageChanger::forPackedFile(file, std::move(listing));
    }
  }
  // The image is opened afresh at every disk reset, so that one replaced
  // meanwhile is read as it is now.
  return FatDrive::forHostPath(hostPath);
}

}  // namespace media
