#pragma once
// Where the bytes of a FAT volume come from: an image file, a block device,
// or (for tests and fuzzing) a buffer in memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace media {

/// Random access to the bytes of a disk image or device.
class FatSource {
 public:
  virtual ~FatSource() = default;
  /// Size in bytes.
  virtual uint64_t size() const = 0;
  /// Reads up to n bytes at `offset`; returns how many arrived (fewer at the
  /// end of the medium or on a read error).
  virtual size_t readAt(uint64_t offset, void* buffer, size_t n) = 0;
  /// Writes all n bytes at `offset`, never past the end; false on failure
  /// or when the medium must not be written.
  virtual bool writeAt(uint64_t offset, const void* data, size_t n) = 0;
  /// What went wrong while the medium was brought in (sectors an image
  /// lacks, or why none could be read), one line each. A medium with notes
  /// and no bytes could not be read at all.
  virtual std::vector<std::string> notes() const { return {}; }
};

/// Bytes held in memory; writes change the buffer.
class MemoryFatSource : public FatSource {
 public:
  explicit MemoryFatSource(std::vector<uint8_t> bytes, bool writable = true)
      : bytes_(std::move(bytes)), writable_(writable) {}
  uint64_t size() const override { return bytes_.size(); }
  size_t readAt(uint64_t offset, void* buffer, size_t n) override;
  bool writeAt(uint64_t offset, const void* data, size_t n) override;
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  bool writable_;
};

/// An image file or a block device on the host, read through a descriptor
/// that stays open until the source goes. Writes open the path again for
/// writing, and are refused for a block device the system has mounted.
class HostFatSource : public FatSource {
 public:
  /// Opens `path` for reading; nullptr when it cannot be opened. Unless
  /// `followLink`, a symbolic link as the last component is refused, and
  /// so it is when the image is opened again for a write.
  static std::shared_ptr<HostFatSource> open(const std::string& path, bool followLink = true);
  ~HostFatSource() override;
  uint64_t size() const override { return size_; }
  size_t readAt(uint64_t offset, void* buffer, size_t n) override;
  bool writeAt(uint64_t offset, const void* data, size_t n) override;

 private:
  HostFatSource(std::string path, int fd, uint64_t size, bool blockDevice, bool followLink)
      : path_(std::move(path)),
        fd_(fd),
        size_(size),
        blockDevice_(blockDevice),
        followLink_(followLink) {}
  std::string path_;
  int fd_;
  uint64_t size_;
  bool blockDevice_;
  bool followLink_;
};

/// True when `path` is a block device that is mounted (itself, or a
/// partition of it), as /proc/self/mounts tells; also true when the mount
/// table cannot be read, so that a doubt never leads to a write.
bool blockDeviceMounted(const std::string& path);

}  // namespace media
