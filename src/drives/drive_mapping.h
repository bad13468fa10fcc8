#pragma once
// What stands behind a drive letter: the environment variable DRVO_<letter>
// names a host directory, an image or a device, and the media drives or a
// host directory drive read it.

#include <memory>
#include <optional>
#include <string>

#include "platform/drive.h"
#include "platform/drive_mapper.h"
#include "platform/media_host.h"

namespace drives {

/// The mapper of the programs, over the media host `host`.
class MediaDriveMapper : public platform::DriveMapper {
 public:
  explicit MediaDriveMapper(std::shared_ptr<platform::MediaHost> host) : host_(std::move(host)) {}

  /// Whatever the media drives make of the path (an image, a device, a
  /// folder of images), else a plain directory; nullptr when the value is
  /// empty or names nothing usable.
  std::unique_ptr<platform::Drive> driveFor(const std::string& hostPath) override;
  /// "DRVO_A names /tmp/x.txt: not a FAT image", the path in code page
  /// 437, or, when `value` is none, what to set ("DRVO_A is not set: set it
  /// to ...").
  std::string trouble(char letter, const std::optional<std::string>& value) override;
  /// Why the disk a mapping names cannot be read, in words ("no such file
  /// or directory", "permission denied", "not a FAT image (...)"); empty
  /// when nothing stands in the way.
  std::string whyUnreadable(const std::string& hostPath);
  /// The media host's decoder.
  platform::Decoder* decoder() override { return host_ ? &host_->decoder() : nullptr; }

 private:
  std::string whyNoFatVolume(const std::string& hostPath, bool device);
  std::shared_ptr<platform::MediaHost> host_;
};

/// The mapper of the programs, over the POSIX media host.
std::unique_ptr<platform::DriveMapper> makeDriveMapper();

}  // namespace drives
