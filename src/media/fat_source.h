#pragma once
// Where the bytes of a FAT volume come from: an image file or a block device
// the host holds, or (for tests and fuzzing) a buffer in memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image_file.h"
#include "platform/media_host.h"
#include "platform/platform.h"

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
  /// Writes every patch as one change where the medium can take it so (an
  /// image file is replaced whole), else one after another in the order
  /// given; false on failure, when the medium must not be written, or when
  /// any patch lies outside it.
  virtual bool writePatches(const std::vector<platform::Patch>& patches);
  /// True for a medium that was not brought in because the user stopped
  /// it (Ctrl-C during a decoding): nothing is known about the disk.
  virtual bool interrupted() const { return false; }
  /// What went wrong while the medium was brought in (sectors an image
  /// lacks, or why none could be read), one line each. A medium with notes
  /// and no bytes could not be read at all.
  virtual std::vector<std::string> notes() const { return {}; }
  /// What the medium is, for the companion index: its kind, the size of
  /// its image file, whether its sectors are those bytes as they stand,
  /// and, for an image in a packed file, its path there (as `path`; the
  /// drive puts its own path in front). None when it cannot say.
  virtual std::optional<platform::MediumSource> origin() const { return std::nullopt; }
  /// Hands the bytes of the image file to `image` and the decoded sectors
  /// to `sectors` (either may be null); false when any of them cannot be
  /// had whole (see Platform::readMediumBytes).
  virtual bool readOriginBytes(platform::ByteSink*, platform::ByteSink*) { return false; }
};

/// Hands `n` bytes to `sink` in runs of at most a megabyte, each read by
/// `read` (offset, buffer, bytes wanted: bytes read); false when one comes
/// short.
bool feedBytes(uint64_t n, platform::ByteSink& sink,
               const std::function<size_t(uint64_t, uint8_t*, size_t)>& read);

/// Bytes held in memory; writes change the buffer.
class MemoryFatSource : public FatSource {
 public:
  explicit MemoryFatSource(std::vector<uint8_t> bytes, bool writable = true)
      : bytes_(std::move(bytes)), writable_(writable) {}
  uint64_t size() const override { return bytes_.size(); }
  size_t readAt(uint64_t offset, void* buffer, size_t n) override;
  bool writeAt(uint64_t offset, const void* data, size_t n) override;
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  /// What origin() answers (a raw image of its bytes, for tests).
  void setOrigin(platform::MediumSource origin) { origin_ = std::move(origin); }
  std::optional<platform::MediumSource> origin() const override { return origin_; }
  bool readOriginBytes(platform::ByteSink* image, platform::ByteSink* sectors) override;

 private:
  std::vector<uint8_t> bytes_;
  bool writable_;
  std::optional<platform::MediumSource> origin_;
};

/// An image file or a block device the host holds, read through it; writes
/// go to the ImageFile, which replaces an image file whole and refuses a
/// block device the system has mounted.
class ImageFileSource : public FatSource {
 public:
  explicit ImageFileSource(std::shared_ptr<platform::ImageFile> file) : file_(std::move(file)) {}
  /// Opens `path` for reading (see MediaHost::openImage); nullptr when it
  /// cannot be opened.
  static std::shared_ptr<ImageFileSource> open(platform::MediaHost& host, const std::string& path,
                                               bool followLink = true);
  uint64_t size() const override { return file_->size(); }
  size_t readAt(uint64_t offset, void* buffer, size_t n) override;
  bool writeAt(uint64_t offset, const void* data, size_t n) override;
  bool writePatches(const std::vector<platform::Patch>& patches) override;
  /// A raw image or a block device, whose sectors are its bytes.
  std::optional<platform::MediumSource> origin() const override;
  bool readOriginBytes(platform::ByteSink* image, platform::ByteSink* sectors) override;

 private:
  std::shared_ptr<platform::ImageFile> file_;
};

}  // namespace media
