/*
 * Puts a read buffer and a write buffer over one descriptor, and opens regular host files for it.
 * Reads drain in_, which fill() reloads; writes gather in out_ until it reaches kBufferSize or the
 * file is closed. The two sides keep separate state: atEnd_ stops further reading, failed_ further
 * writing.
 */
#include "media/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {
constexpr size_t kBufferSize = 65536;
}

// During destruction finishClose() resolves to FdFile's own version, so a subclass's check runs
// only if close() was called earlier.
FdFile::~FdFile() { close(); }

bool FdFile::fill() {
  if (atEnd_ || fd_ < 0) return false;
  in_.resize(kBufferSize);
  for (;;) {
    ssize_t n = ::read(fd_, in_.data(), in_.size());
    if (n < 0 && errno == EINTR) continue;
    // A read error ends the input just as end of file does, and atEnd_ makes that lasting.
    if (n <= 0) {
      in_.clear();
      atEnd_ = true;
      return false;
    }
    in_.resize(static_cast<size_t>(n));
    inPos_ = 0;
    return true;
  }
}

int FdFile::getByte() {
  if (inPos_ >= in_.size() && !fill()) return -1;
  return static_cast<unsigned char>(in_[inPos_++]);
}

size_t FdFile::read(void* buffer, size_t n) {
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < n) {
    if (inPos_ >= in_.size() && !fill()) break;
    size_t k = std::min(n - done, in_.size() - inPos_);
    std::memcpy(out + done, in_.data() + inPos_, k);
    inPos_ += k;
    done += k;
  }
  return done;
}

bool FdFile::flushWrites() {
  std::string_view rest = out_;
  while (!rest.empty() && !failed_) {
    ssize_t k = ::write(fd_, rest.data(), rest.size());
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      failed_ = true;
      break;
    }
    // write() may take only part of the data, so the loop goes on with what is left.
    rest.remove_prefix(static_cast<size_t>(k));
  }
  out_.clear();
  return !failed_;
}

// True may mean only that the bytes are buffered; a failure to write them can surface at a later
// call or at close().
bool FdFile::writeBytes(const char* data, size_t n) {
  if (fd_ < 0 || failed_) return false;
  out_.append(data, n);
  if (out_.size() >= kBufferSize) return flushWrites();
  return true;
}

bool FdFile::close() {
  if (fd_ < 0) return true;
  bool ok = flushWrites();
  if (::close(fd_) != 0) ok = false;
  // Cleared even when ::close fails, so a second close() does nothing and returns true.
  fd_ = -1;
  if (!finishClose()) ok = false;
  return ok;
}

std::unique_ptr<File> openHostFile(const std::string& hostPath, OpenMode mode, bool followLinks) {
  // O_NONBLOCK keeps the open from waiting on a FIFO with no peer; it is taken off again once the
  // file proves regular.
  int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW);
  switch (mode) {
    case OpenMode::Read: flags |= O_RDONLY; break;
    case OpenMode::Write: flags |= O_WRONLY | O_CREAT; break;
    case OpenMode::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
  }
  int fd = ::open(hostPath.c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  // Truncate only once it is known to be a regular file.
  if (mode == OpenMode::Write && ftruncate(fd, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  int status = fcntl(fd, F_GETFL);
  if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return std::make_unique<FdFile>(fd);
}

}  // namespace platform
