/*
 * Copies bytes into an anonymous memory file and reads back whatever the file holds later, changes
 * made through its name included.
 */
#include "host/memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

namespace host {

MemoryFile::MemoryFile(const std::vector<uint8_t>& bytes) {
  fd_ = ::memfd_create("dravento-image", MFD_CLOEXEC);
  if (fd_ < 0) return;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t k = ::write(fd_, bytes.data() + done, bytes.size() - done);
    // A failed or empty write leaves path_ empty, so a partly filled file is never offered by
    // name.
    if (k <= 0) return;
    done += static_cast<size_t>(k);
  }
  std::string path = "/proc/self/fd/" + std::to_string(fd_);
  if (::access(path.c_str(), R_OK) == 0) path_ = path;  // no /proc: nothing opens it by name
}

MemoryFile::~MemoryFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool MemoryFile::read(size_t limit, std::vector<uint8_t>& out) const {
  out.clear();
  if (fd_ < 0) return false;
  uint8_t buffer[65536];
  for (off_t at = 0;;) {
    // Reading at an explicit offset ignores the descriptor's own position, which the constructor's
    // writes moved.
    ssize_t k = ::pread(fd_, buffer, sizeof buffer, at);
    if (k < 0) return false;
    if (k == 0) return true;
    if (out.size() + static_cast<size_t>(k) > limit) return false;
    out.insert(out.end(), buffer, buffer + k);
    at += k;
  }
}

}  // namespace host
