#pragma once
// What the media drives take from the host: image files and folders of
// images held open, what a path names, and the decoder of sector images.
// The media are pure readers over these (and so can be tested and fuzzed
// over bytes in memory); the host implements them (host/posix_media_host.h).

#include <memory>
#include <string>
#include <vector>

#include "platform/decoder.h"
#include "platform/image_file.h"
#include "platform/status.h"

namespace platform {

/// A host folder of images, held open: everything in it is reached beneath
/// that handle, never through a link.
class ImageFolder {
 public:
  /// What an entry is, looked at without following a link.
  enum class EntryKind {
    File,       // a regular file
    Directory,  // a directory
    Special,    // a symbolic link, a fifo, a device or a socket
    Missing,    // gone, or it cannot be looked at
  };

  virtual ~ImageFolder() = default;
  /// The names of the entries that do not begin with a dot, in the order
  /// the folder gives them; false when it cannot be read.
  virtual bool list(std::vector<std::string>& names) const = 0;
  virtual EntryKind kindOf(const std::string& name) const = 0;
  /// The regular file `name`, opened beneath the folder without waiting (a
  /// fifo); nullptr when it is anything else now (a link, a special file,
  /// gone) or cannot be opened.
  virtual std::shared_ptr<ImageFile> open(const std::string& name) const = 0;
  /// Removes the copies that changes cut short left in the folder, of any
  /// of `images` (see ImageFile::removeLeftoverCopies).
  virtual void removeLeftoverCopies(const std::vector<std::string>& images) const = 0;
};

class MediaHost {
 public:
  /// What a host path names, links on the way followed.
  enum class PathKind { Missing, Directory, File, BlockDevice, Other };

  virtual ~MediaHost() = default;
  virtual PathKind pathKind(const std::string& path) = 0;
  /// The image file or block device at `path`, as a drive's mapping names
  /// it: links on the way are followed as the user made them (the last one
  /// too unless `followLink` is false). Never waits. On failure `out` is
  /// null and the status says why, in the system's words ("No such file or
  /// directory").
  virtual Status openImage(const std::string& path, bool followLink,
                           std::shared_ptr<ImageFile>& out) = 0;
  /// The folder at `path`, held open; nullptr when it cannot be opened.
  virtual std::shared_ptr<ImageFolder> openFolder(const std::string& path) = 0;
  /// The decoder of sector images and packed files.
  virtual Decoder& decoder() = 0;
};

}  // namespace platform
