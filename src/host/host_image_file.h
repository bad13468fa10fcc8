#pragma once
// An image file held open: every read goes through the descriptor it was
// opened with, and a change replaces the file whole. The new file is made
// where nobody else can reach it (an anonymous file in the image's folder,
// or where the file system has none a new file that only this program
// holds), checked, made to last, and renamed over the image in one step
// beneath the folder's handle, so that the image is at every moment either
// the old one or the new one. A block device cannot be replaced: it is
// written in place, patch after patch, each made to last before the next.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/directory_handle.h"
#include "platform/image_file.h"

namespace host {

/// How the copies a change makes beside an image are named: this prefix
/// and six letters or digits.
extern const char* const kImageCopyPrefix;

class HostImageFile : public platform::ImageFile {
 public:
  /// The regular file `name` of `folder`, opened beneath it: a link or a
  /// special file in its place is refused, and the open never waits (on a
  /// fifo, say). nullptr, with errno, when it cannot be opened so.
  static std::shared_ptr<HostImageFile> openIn(std::shared_ptr<DirectoryHandle> folder,
                                               const std::string& name);
  /// The image file or block device at `path`, as a drive's mapping names
  /// it: links on the way are followed as the user made them (the last one
  /// too unless `followLink` is false), and the folder of a regular file is
  /// the one it really lies in. Never waits; nullptr, with errno, for
  /// anything else or when it cannot be opened.
  static std::shared_ptr<HostImageFile> openPath(const std::string& path, bool followLink = true);
  ~HostImageFile() override;
  HostImageFile(const HostImageFile&) = delete;
  HostImageFile& operator=(const HostImageFile&) = delete;

  const std::string& name() const override { return name_; }
  /// The folder's handle; nullptr for a block device.
  const std::shared_ptr<DirectoryHandle>& folder() const { return folder_; }
  bool blockDevice() const override { return blockDevice_; }
  uint64_t size() const override { return size_; }
  int64_t readAt(uint64_t offset, void* buffer, size_t n) const override;
  /// Into a copy of a regular file that then replaces it (see above), or
  /// into a block device in place.
  bool patch(const std::vector<platform::Patch>& patches) override;
  bool replaceWith(const std::vector<uint8_t>& bytes) override;
  bool mayChange() const override;
  /// See removeLeftoverCopies below; a block device has none.
  void removeLeftoverCopies() override;

 private:
  HostImageFile() = default;
  /// The replacement: `fill` writes the new file through the descriptor it
  /// is given, `check` reads it back; both must say yes.
  bool replace(const std::function<bool(int)>& fill, const std::function<bool(int)>& check);
  bool writeInPlace(const std::vector<platform::Patch>& patches);

  std::shared_ptr<DirectoryHandle> folder_;
  std::string name_;   // as given
  std::string entry_;  // its name in folder_
  std::string path_;   // a block device's, to open it for writing
  int fd_ = -1;
  bool blockDevice_ = false;
  uint64_t size_ = 0;
};

/// Removes from the folder the copies that a change cut short (by a kill)
/// left there: the program's own by their names (kImageCopyPrefix and six
/// letters or digits; or, as earlier versions named them, a dot, one of
/// the `images`' names, a dot and six letters or digits), regular files of
/// this user, and only those no running change holds (each holds a lock on
/// its copy while it works on it).
void removeLeftoverCopies(const DirectoryHandle& folder, const std::vector<std::string>& images);

/// Whether anonymous files are made for copies where the file system has
/// them (true unless a test says otherwise, to try the other way).
void useAnonymousCopies(bool use);

}  // namespace host
