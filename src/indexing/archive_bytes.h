#pragma once
// The bytes of an archive file, read at any place: the header walks ask for
// a few bytes here and there, mostly forward.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace indexing {

/// Bytes read at any place of one file.
class ArchiveBytes {
 public:
  virtual ~ArchiveBytes() = default;
  /// Copies up to `n` bytes from `offset` into `out`; how many there were
  /// (fewer at the end of the file).
  virtual size_t readAt(uint64_t offset, void* out, size_t n) = 0;
  /// The length of the file.
  virtual uint64_t size() = 0;

  /// Up to `n` bytes from `offset`, fewer at the end of the file.
  std::string bytesAt(uint64_t offset, size_t n);
};

/// Bytes held in memory.
class MemoryBytes : public ArchiveBytes {
 public:
  explicit MemoryBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  size_t readAt(uint64_t offset, void* out, size_t n) override;
  uint64_t size() override { return bytes_.size(); }

 private:
  std::string bytes_;
};

/// A file read through the platform, which reads only forward: one window
/// of it is kept; a place past the window is reached by reading on, a place
/// before it by opening the file again. The length is learnt by reading to
/// the end once, and the window then holds the file's last bytes, where a
/// ZIP archive's directory ends.
class FileBytes : public ArchiveBytes {
 public:
  /// What could not be read of the medium as the file was opened (see
  /// File::problems) is added to `problems`, when given.
  FileBytes(platform::Platform& os, std::string path, std::vector<std::string>* problems = nullptr);
  ~FileBytes() override;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  /// Opens the file; false when it cannot be opened.
  bool open();
  size_t readAt(uint64_t offset, void* out, size_t n) override;
  uint64_t size() override;

  /// Bytes of the window.
  static constexpr size_t kWindow = 1 << 17;

 private:
  /// Fills the window from `offset` on (reading forward to it, or opening
  /// the file again when it lies behind).
  void fillFrom(uint64_t offset);
  /// Moves the file's place forward to `offset` by reading.
  void readOnTo(uint64_t offset);

  platform::Platform& os_;
  std::string path_;
  std::vector<std::string>* problems_;
  std::unique_ptr<platform::File> file_;
  uint64_t filePlace_ = 0;  // where the next read of the file starts
  std::vector<unsigned char> window_;
  uint64_t windowStart_ = 0;
  int64_t size_ = -1;  // learnt when a read meets the end
};

}  // namespace indexing
