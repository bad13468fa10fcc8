#include "media/media_drive.h"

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
std::unique_ptr<platform::Drive> openMediaDrive(const std::shared_ptr<platform::MediaHost>& host,
                                                const std::string& hostPath) {
  using Kind = platform::MediaHost::PathKind;
  const Kind kind = host->pathKind(hostPath);
  if (kind == Kind::Directory) {
    if (!ImageChanger::isChangerFolder(*host, hostPath)) return nullptr;
    return std::make_unique<ImageChanger>(host, hostPath);
  }
  if (kind != Kind::File && kind != Kind::BlockDevice) return nullptr;
  std::shared_ptr<platform::ImageFile> file;
  if (host->openImage(hostPath, true, file).ok()) {
    file->removeLeftoverCopies();
    if (!file->blockDevice() && isPackedFile(*file)) {
      std::shared_ptr<PackedFile> packed = PackedFile::open(*host, file);
      if (packed->listing().images.size() > 1) {
        return ImageChanger::forPackedFile(host, std::move(packed), hostPath);
      }
    }
  }
  // The image is opened afresh at every disk reset, so that one replaced
  // meanwhile is read as it is now.
  return FatDrive::forHostPath(host, hostPath);
}

}  // namespace media
