/*
 * Opens entries relative to directory descriptors and hands directories back as owning handles,
 * which close them. Single names go through openBelow, which checks the name itself and prefers
 * openat2 but can fall back to openat; openPathBeneath takes several components at once and has no
 * such fallback. Both consult one process-wide flag, cleared when openBelow meets ENOSYS, so that
 * later calls skip the attempt.
 */
#include "host/directory_handle.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#ifdef SYS_openat2
#include <linux/openat2.h>
#endif

namespace host {

DirectoryHandle& DirectoryHandle::operator=(DirectoryHandle&& other) noexcept {
  // Without this test a self-move would close the descriptor and then keep its stale number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

DirectoryHandle::~DirectoryHandle() {
  if (fd_ >= 0) ::close(fd_);
}

DirectoryHandle DirectoryHandle::openPath(const std::string& hostPath) {
  return DirectoryHandle(::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

namespace {

/// False once the kernel has said it has no openat2.
std::atomic<bool> kernelResolvesBeneath{true};

bool singleComponent(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

int openBelow(int dir, const std::string& name, int flags, Reach reach, unsigned mode) {
  flags |= O_CLOEXEC;
  if (reach == Reach::FollowLinks) return ::openat(dir, name.c_str(), flags, mode);
  if (!singleComponent(name)) {
    errno = EINVAL;
    return -1;
  }
  flags |= O_NOFOLLOW;
#ifdef SYS_openat2
  if (kernelResolvesBeneath.load(std::memory_order_relaxed)) {
    open_how how{};
    how.flags = static_cast<uint64_t>(flags);
    // openat2 refuses a nonzero mode with EINVAL when the flags create nothing, whereas openat
    // ignores it; the default 0666 must therefore be dropped for plain opens.
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long fd = -1;
    for (int tries = 0; tries < 4; ++tries) {
      fd = ::syscall(SYS_openat2, dir, name.c_str(), &how, sizeof how);
      if (fd >= 0 || errno != EAGAIN) break;
    }
    if (fd >= 0) return static_cast<int>(fd);
    // ENOSYS holds for the whole process and is remembered; EPERM, which a system call filter may
    // give, and EAGAIN on the fourth try lead to openat for this call only. Other errors, such as
    // ELOOP for a link, are the answer.
    if (errno == ENOSYS) {
      kernelResolvesBeneath.store(false, std::memory_order_relaxed);
    } else if (errno != EPERM && errno != EAGAIN) {
      return -1;
    }
    // No openat2 here (or a filter that forbids it): the plain call below.
  }
#endif
  // One component opened with O_NOFOLLOW cannot leave `dir` either.
  return ::openat(dir, name.c_str(), flags, mode);
}

void useOpenat2(bool use) { kernelResolvesBeneath.store(use); }

DirectoryHandle openPathBeneath(int dir, const std::string& path) {
#ifdef SYS_openat2
  if (path.empty() || path.find('\0') != std::string::npos ||
      !kernelResolvesBeneath.load(std::memory_order_relaxed)) {
    return DirectoryHandle();
  }
  open_how how{};
  how.flags = static_cast<uint64_t>(O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  for (int tries = 0; tries < 4; ++tries) {
    long fd = ::syscall(SYS_openat2, dir, path.c_str(), &how, sizeof how);
    if (fd >= 0) return DirectoryHandle(static_cast<int>(fd));
    if (errno != EAGAIN) break;
  }
#else
  (void)dir;
  (void)path;
#endif
  return DirectoryHandle();
}

DirectoryHandle openDirectoryBelow(int dir, const std::string& name, Reach reach) {
  return DirectoryHandle(openBelow(dir, name, O_RDONLY | O_DIRECTORY, reach));
}

}  // namespace host
