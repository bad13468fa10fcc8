#include "host/posix_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace host {

namespace {
constexpr size_t kBufferSize = 65536;
}

FdFile::~FdFile() { close(); }

bool FdFile::fill() {
  if (atEnd_ || fd_ < 0) return false;
  in_.resize(kBufferSize);
  for (;;) {
    ssize_t n = ::read(fd_, in_.data(), in_.size());
    if (n < 0 && errno == EINTR) continue;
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
    if (inPos_ >= in_.size() && n - done >= kBufferSize) {
      // A large read goes straight into the caller's buffer.
      const size_t got = readDirect(out + done, n - done);
      if (got == 0) break;
      done += got;
      continue;
    }
    if (inPos_ >= in_.size() && !fill()) break;
    size_t k = std::min(n - done, in_.size() - inPos_);
    std::memcpy(out + done, in_.data() + inPos_, k);
    inPos_ += k;
    done += k;
  }
  return done;
}

bool FdFile::writeAll(const char* data, size_t n) {
  std::string_view rest(data, n);
  while (!rest.empty() && !failed_) {
    ssize_t k = ::write(fd_, rest.data(), rest.size());
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      failed_ = true;
      break;
    }
    rest.remove_prefix(static_cast<size_t>(k));
  }
  return !failed_;
}

bool FdFile::flushWrites() {
  writeAll(out_.data(), out_.size());
  out_.clear();
  return !failed_;
}

bool FdFile::writeBytes(const char* data, size_t n) {
  if (fd_ < 0 || failed_) return false;
  if (n >= kBufferSize / 2) {
    // A large write goes out as it is, after what is buffered.
    return flushWrites() && writeAll(data, n);
  }
  out_.append(data, n);
  if (out_.size() >= kBufferSize) return flushWrites();
  return true;
}

size_t FdFile::readDirect(char* to, size_t n) {
  if (atEnd_ || fd_ < 0) return 0;
  for (;;) {
    ssize_t got = ::read(fd_, to, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      atEnd_ = true;
      return 0;
    }
    return static_cast<size_t>(got);
  }
}

bool FdFile::close() {
  if (fd_ < 0) return true;
  bool ok = flushWrites();
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  if (!finishClose()) ok = false;
  return ok;
}

bool FdFile::sync() {
  if (fd_ < 0) return false;
  if (!flushWrites()) return false;
  for (;;) {
    if (::fsync(fd_) == 0) return true;
    if (errno != EINTR) return false;
  }
}

namespace {

int flagsFor(platform::OpenMode mode) {
  // Non-blocking while it is opened, so that a fifo in the file's place
  // cannot hold the program up; O_NOCTTY for a terminal in its place.
  int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  switch (mode) {
    case platform::OpenMode::Read:
      flags |= O_RDONLY;
      break;
    case platform::OpenMode::Write:
      flags |= O_WRONLY | O_CREAT;
      break;
    case platform::OpenMode::Append:
      flags |= O_WRONLY | O_CREAT | O_APPEND;
      break;
  }
  return flags;
}

/// The File for a freshly opened descriptor; nullptr (and the descriptor
/// closed) unless it is a regular file, and for writing one with no other
/// name: a second name planted where a listing goes would take the writes
/// to the file it names, as a link would.
std::unique_ptr<platform::File> regularFile(int fd, platform::OpenMode mode) {
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      (mode != platform::OpenMode::Read && st.st_nlink > 1)) {
    ::close(fd);
    return nullptr;
  }
  // Truncate only once it is known to be a regular file.
  if (mode == platform::OpenMode::Write && ftruncate(fd, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  int status = fcntl(fd, F_GETFL);
  if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return std::make_unique<FdFile>(fd);
}

}  // namespace

std::unique_ptr<platform::File> openHostFile(const std::string& hostPath, platform::OpenMode mode,
                                             bool followLinks) {
  int flags = flagsFor(mode) | (followLinks ? 0 : O_NOFOLLOW);
  return regularFile(::open(hostPath.c_str(), flags, 0666), mode);
}

std::unique_ptr<platform::File> openFileAt(int dir, const std::string& name,
                                           platform::OpenMode mode, Reach reach) {
  return regularFile(openBelow(dir, name, flagsFor(mode), reach), mode);
}

std::unique_ptr<platform::File> openDeviceAt(int dir, const std::string& name,
                                             platform::OpenMode mode) {
  int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  if (mode == platform::OpenMode::Read) {
    flags |= O_RDONLY;
  } else {
    flags |= O_WRONLY | (mode == platform::OpenMode::Append ? O_APPEND : 0);
  }
  int fd = openBelow(dir, name, flags, Reach::Beneath);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  // A device written to waits as it must (a printer that is busy); one read
  // from gives what it has at once.
  int status = fcntl(fd, F_GETFL);
  if (mode != platform::OpenMode::Read && status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return std::make_unique<FdFile>(fd);
}

namespace {

/// A descriptor of its own on a held file: the hold lasts while it is open.
class DescriptorHold : public platform::FileHold {
 public:
  explicit DescriptorHold(int fd) : fd_(fd) {}
  ~DescriptorHold() override { ::close(fd_); }

 private:
  int fd_;
};

/// How taking a file's lock at once went.
enum class Lock { Taken, Held, NoLocks };

Lock lockAtOnce(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Lock::Taken;
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? Lock::Held : Lock::NoLocks;
  }
}

/// True when `name` of `dir` is (still) the file open as `fd`.
bool namesFile(int dir, const std::string& name, int fd) {
  struct stat atName {
  }, open{};
  return ::fstatat(dir, name.c_str(), &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(fd, &open) == 0 && atName.st_dev == open.st_dev && atName.st_ino == open.st_ino;
}

/// The regular file `name` of `dir`, open for reading only; -1 for anything else.
int openRegularForReading(int dir, const std::string& name) {
  int fd = openBelow(dir, name, O_RDONLY | O_NONBLOCK | O_NOCTTY, Reach::Beneath);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

size_t FdFile::sizeHint() {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return 0;
  return static_cast<size_t>(st.st_size);
}

std::unique_ptr<platform::FileHold> FdFile::hold() {
  if (!held_ || fd_ < 0) return nullptr;
  const int copy = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return nullptr;
  return std::make_unique<DescriptorHold>(copy);
}

std::unique_ptr<platform::File> createFileAt(int dir, const std::string& name) {
  // A clean-up that took the file for a leftover in the moment between its
  // creation and its lock has it locked or removed: the file is made anew
  // (or the name, still taken, is left to the caller).
  for (int tries = 0; tries < 8; ++tries) {
    int fd = openBelow(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, Reach::Beneath);
    if (fd < 0) return nullptr;
    const Lock lock = lockAtOnce(fd);
    if (lock == Lock::NoLocks) return std::make_unique<FdFile>(fd);
    if (lock == Lock::Taken && namesFile(dir, name, fd)) {
      auto file = std::make_unique<FdFile>(fd);
      file->markHeld();
      return file;
    }
    ::close(fd);
  }
  errno = EEXIST;
  return nullptr;
}

std::unique_ptr<platform::FileHold> holdFileAt(int dir, const std::string& name) {
  // Another program holds a file only for the moments of its save.
  for (int tries = 0; tries < 50; ++tries) {
    const int fd = openRegularForReading(dir, name);
    if (fd < 0) return nullptr;
    const Lock lock = lockAtOnce(fd);
    if (lock == Lock::NoLocks) {
      ::close(fd);
      return std::make_unique<platform::FileHold>();
    }
    if (lock == Lock::Taken && namesFile(dir, name, fd))
      return std::make_unique<DescriptorHold>(fd);
    ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return nullptr;
}

bool removeUnheldFileAt(int dir, const std::string& name) {
  const int fd = openRegularForReading(dir, name);
  if (fd < 0) return false;
  // With the lock taken, no program can hold the file until it is gone.
  const bool unheld = lockAtOnce(fd) != Lock::Held;
  const bool removed = unheld && namesFile(dir, name, fd) && ::unlinkat(dir, name.c_str(), 0) == 0;
  ::close(fd);
  return removed;
}

}  // namespace host
