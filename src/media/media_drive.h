#pragma once
// Drives that read a disk's own file system: FAT images, floppy devices and
// a changer that holds a folder of images.

#include <memory>
#include <string>

#include "platform/drive.h"
#include "platform/media_host.h"

namespace media {

/// The drive for a host path that is not a plain directory to index (an
/// image file, a block device, a folder of images), or nullptr when the
/// path is none of these.
std::unique_ptr<platform::Drive> openMediaDrive(const std::shared_ptr<platform::MediaHost>& host,
                                                const std::string& hostPath);

}  // namespace media
