#pragma once
// An archive file on a drive, read the way an archive library asks for it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace indexing {

/// Reads a file through the platform in blocks, skips forward by reading,
/// and seeks anywhere: backwards by opening the file again, from the end
/// after reading once to it to learn its length.
class ArchiveSource {
 public:
  ArchiveSource(platform::Platform& os, std::string path);
  ~ArchiveSource();
  ArchiveSource(const ArchiveSource&) = delete;
  ArchiveSource& operator=(const ArchiveSource&) = delete;
  /// Opens the file; false when it cannot be opened.
  bool open();
  /// Points `block` at the next bytes; how many there are, 0 at the end.
  size_t read(const void** block);
  /// Moves forward by up to `count` bytes; how far it moved.
  int64_t skip(int64_t count);
  /// Moves to `offset` from the start (SEEK_SET), from the current place
  /// (SEEK_CUR) or from the end (SEEK_END); the new place, or -1 when it
  /// would lie before the start or the file cannot be opened again.
  int64_t seek(int64_t offset, int whence);

 private:
  int64_t length();
  platform::Platform& os_;
  std::string path_;
  std::unique_ptr<platform::File> file_;
  std::vector<unsigned char> block_;
  int64_t position_ = 0;
  int64_t length_ = -1;  // learnt at the first seek from the end
};

}  // namespace indexing
