#pragma once
// An image file (or a block device) that the host holds open for a drive:
// every read goes through the handle it was opened with, so that what is
// read stays what was opened, and a change goes to the same file. The host
// implements it (host/host_image_file.h); the media read disks through it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// New bytes at one offset of a medium.
struct Patch {
  uint64_t offset = 0;
  std::vector<uint8_t> bytes;
};

class ImageFile {
 public:
  virtual ~ImageFile() = default;

  /// The file's name as it was given (its kind may be known from it).
  virtual const std::string& name() const = 0;
  virtual bool blockDevice() const = 0;
  virtual uint64_t size() const = 0;

  /// Reads up to `n` bytes at `offset`: how many came (fewer at the end),
  /// -1 when the first read fails.
  virtual int64_t readAt(uint64_t offset, void* buffer, size_t n) const = 0;
  /// The whole file, when it is at most `limit` bytes.
  bool readAll(size_t limit, std::vector<uint8_t>& out) const;

  /// Writes `patches`, each inside the medium, all or none: a regular file
  /// is replaced whole by a copy that holds them, a block device is
  /// written in place, in the order given, never while the system has it
  /// mounted. False, and the medium as it was, when the image may not be
  /// written: a file without its owner's write permission counts as a
  /// write-protected disk, and one whose name no longer names what was read
  /// is left alone.
  virtual bool patch(const std::vector<Patch>& patches) = 0;
  /// Replaces a regular file by one that holds `bytes`, as patch() does.
  virtual bool replaceWith(const std::vector<uint8_t>& bytes) = 0;
  /// Whether patch() or replaceWith() may change the file at all, asked
  /// before work is spent on the change (they ask again themselves).
  virtual bool mayChange() const = 0;
  /// Removes the copies that a change of this image cut short (by a kill)
  /// left beside it.
  virtual void removeLeftoverCopies() {}
};

}  // namespace platform
