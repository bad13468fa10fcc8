#pragma once
// A file that lives only in this process's memory (an anonymous memory
// file) and a name under which the C library opens it, for outside code
// that reads its input by name (libdsk) when it runs in this process.

#include <cstdint>
#include <string>
#include <vector>

namespace host {

class MemoryFile {
 public:
  /// A file holding `bytes`; path() is empty when none could be made.
  explicit MemoryFile(const std::vector<uint8_t>& bytes);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  /// The name that opens it ("/proc/self/fd/N"), "" when there is none.
  const std::string& path() const { return path_; }
  /// Its bytes as they are now, at most `limit`; false when it is larger or
  /// cannot be read.
  bool read(size_t limit, std::vector<uint8_t>& out) const;

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace host
