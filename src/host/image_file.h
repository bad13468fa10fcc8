#pragma once
// An image file held open: every read goes through the descriptor it was
// opened with, and a change replaces the file whole. The new file is made
// where nobody else can reach it (an anonymous file in the image's folder,
// or where the file system has none a new file that only this program
// holds), checked, made to last, and renamed over the image in one step
// beneath the folder's handle, so that the image is at every moment either
// the old one or the new one. A block device cannot be replaced: it is
// written in place, patch after patch, each made to last before the next.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/directory_handle.h"

namespace host {

/// New bytes at one offset of a medium.
struct Patch {
  uint64_t offset = 0;
  std::vector<uint8_t> bytes;
};

/// How the copies a change makes beside an image are named: this prefix
/// and six letters or digits.
extern const char* const kImageCopyPrefix;

class ImageFile {
 public:
  /// The regular file `name` of `folder`, opened beneath it: a link or a
  /// special file in its place is refused, and the open never waits (on a
  /// fifo, say). nullptr, with errno, when it cannot be opened so.
  static std::shared_ptr<ImageFile> openIn(std::shared_ptr<DirectoryHandle> folder,
                                           const std::string& name);
  /// The image file or block device at `path`, as a drive's mapping names
  /// it: links on the way are followed as the user made them (the last one
  /// too unless `followLink` is false), and the folder of a regular file is
  /// the one it really lies in. Never waits; nullptr, with errno, for
  /// anything else or when it cannot be opened.
  static std::shared_ptr<ImageFile> openPath(const std::string& path, bool followLink = true);
  ~ImageFile();
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  /// The file's name as it was given (its kind may be known from it).
  const std::string& name() const { return name_; }
  /// The folder's handle; nullptr for a block device.
  const std::shared_ptr<DirectoryHandle>& folder() const { return folder_; }
  bool blockDevice() const { return blockDevice_; }
  uint64_t size() const { return size_; }

  /// Reads up to `n` bytes at `offset`: how many came (fewer at the end),
  /// -1 when the first read fails.
  ssize_t readAt(uint64_t offset, void* buffer, size_t n) const;
  /// The whole file, when it is at most `limit` bytes.
  bool readAll(size_t limit, std::vector<uint8_t>& out) const;

  /// Writes `patches`, each inside the medium: into a copy of a regular
  /// file that then replaces it (see above), or into a block device in
  /// place, in the order given, never while the system has it mounted.
  /// False, and the medium as it was, when the image may not be written: a
  /// file without its owner's write permission counts as a write-protected
  /// disk, and one whose name no longer names what was read is left alone.
  bool patch(const std::vector<Patch>& patches);
  /// Replaces a regular file by one that holds `bytes`, as patch() does.
  bool replaceWith(const std::vector<uint8_t>& bytes);
  /// Whether patch() or replaceWith() may change the file at all, asked
  /// before work is spent on the change (they ask again themselves).
  bool mayChange() const;

 private:
  ImageFile() = default;
  /// The replacement: `fill` writes the new file through the descriptor it
  /// is given, `check` reads it back; both must say yes.
  bool replace(const std::function<bool(int)>& fill, const std::function<bool(int)>& check);
  bool writeInPlace(const std::vector<Patch>& patches);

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
