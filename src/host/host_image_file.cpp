#include "host/host_image_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "host/mount_table.h"
#include "platform/write_steps.h"

namespace host {

const char* const kImageCopyPrefix = ".dravento-copy-";

namespace {

constexpr size_t kSuffixLength = 6;
constexpr int kNameTries = 100;

std::atomic<bool> anonymousCopies{true};

bool letterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool endsInSuffix(const std::string& name) {
  if (name.size() < kSuffixLength) return false;
  for (size_t i = name.size() - kSuffixLength; i < name.size(); ++i) {
    if (!letterOrDigit(name[i])) return false;
  }
  return true;
}

/// A fresh name for a copy.
std::string copyName() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::random_device device;
  static std::mt19937 generator(device());
  std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
  std::string name = kImageCopyPrefix;
  for (size_t i = 0; i < kSuffixLength; ++i) name += kChars[pick(generator)];
  return name;
}

/// True for the names of copies: this version's, and those earlier
/// versions made of one of `images`.
bool copyNamed(const std::string& name, const std::vector<std::string>& images) {
  const std::string prefix = kImageCopyPrefix;
  if (name.size() == prefix.size() + kSuffixLength && name.compare(0, prefix.size(), prefix) == 0)
    return endsInSuffix(name);
  for (const std::string& image : images) {
    if (name.size() == image.size() + 2 + kSuffixLength && name[0] == '.' &&
        name.compare(1, image.size(), image) == 0 && name[image.size() + 1] == '.') {
      return endsInSuffix(name);
    }
  }
  return false;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/// Whether this user may write a file of `info` (as open(2) would judge).
bool userMayWrite(const struct stat& info) {
  const uid_t user = geteuid();
  if (user == 0) return true;
  if (info.st_uid == user) return (info.st_mode & S_IWUSR) != 0;
  bool member = info.st_gid == getegid();
  if (!member) {
    gid_t groups[NGROUPS_MAX];
    int n = getgroups(NGROUPS_MAX, groups);
    for (int i = 0; i < n && !member; ++i) member = groups[i] == info.st_gid;
  }
  return (info.st_mode & (member ? S_IWGRP : S_IWOTH)) != 0;
}

/// The descriptor as it was opened without waiting, made to wait again
/// for its reads; -1 (and closed) unless it is what `wanted` says.
int settleOpened(int fd, bool (*wanted)(const struct stat&), struct stat& info) {
  if (fd < 0) return -1;
  if (fstat(fd, &info) != 0 || !wanted(info)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

bool regular(const struct stat& info) { return S_ISREG(info.st_mode); }
bool regularOrDevice(const struct stat& info) {
  return S_ISREG(info.st_mode) || S_ISBLK(info.st_mode);
}

bool writeAllAt(int fd, const uint8_t* data, size_t n, uint64_t offset) {
  size_t done = 0;
  while (done < n) {
    ssize_t k = ::pwrite(fd, data + done, n - done, static_cast<off_t>(offset + done));
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    done += static_cast<size_t>(k);
  }
  return true;
}

bool readAllAt(int fd, uint8_t* data, size_t n, uint64_t offset) {
  size_t done = 0;
  while (done < n) {
    ssize_t k = ::pread(fd, data + done, n - done, static_cast<off_t>(offset + done));
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    done += static_cast<size_t>(k);
  }
  return true;
}

/// Copies the first `size` bytes of `from` into `to`, in the kernel where
/// it can.
bool copyBytes(int from, int to, uint64_t size) {
  loff_t in = 0, out = 0;
  bool kernel = true;
  while (static_cast<uint64_t>(in) < size) {
    const size_t want = static_cast<size_t>(
        std::min<uint64_t>(size - static_cast<uint64_t>(in), uint64_t{1} << 30));
    if (kernel) {
      ssize_t k = ::copy_file_range(from, &in, to, &out, want, 0);
      if (k > 0) continue;
      if (k == 0) return false;  // the file ended early
      if (errno == EINTR) continue;
      if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL &&
          errno != EPERM) {
        return false;
      }
      kernel = false;
    }
    uint8_t buffer[65536];
    const size_t n = std::min(want, sizeof buffer);
    ssize_t k = ::pread(from, buffer, n, in);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0 || !writeAllAt(to, buffer, static_cast<size_t>(k), static_cast<uint64_t>(out))) {
      return false;
    }
    in += k;
    out += k;
  }
  return true;
}

bool syncFd(int fd) {
  for (;;) {
    if (::fsync(fd) == 0) return true;
    if (errno != EINTR) return false;
  }
}

/// The folder part and the last part of a path.
void splitPath(const std::string& path, std::string& folder, std::string& name) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = path;
  } else {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

/// A copy being made beside an image: an anonymous file, or one under a
/// fresh name; locked while it lives, so that no clean-up takes it.
class Copy {
 public:
  explicit Copy(int folder) : folder_(folder) {}
  ~Copy() {
    if (!scratch_.empty() && !placed_) removeScratch();
    if (fd_ >= 0) ::close(fd_);
  }
  bool make() {
    if (anonymousCopies.load() && ::access("/proc/self/fd", X_OK) == 0) {
      fd_ = ::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    }
    if (fd_ < 0) {
      // No anonymous files here: a new file under a fresh name, made only
      // if nothing holds that name.
      for (int tries = 0; tries < kNameTries && fd_ < 0; ++tries) {
        std::string name = copyName();
        fd_ = openBelow(folder_, name, O_RDWR | O_CREAT | O_EXCL | O_NOCTTY, Reach::Beneath, 0600);
        if (fd_ >= 0) {
          scratch_ = name;
        } else if (errno != EEXIST) {
          return false;
        }
      }
      if (fd_ < 0) return false;
    }
    return ::flock(fd_, LOCK_EX) == 0;
  }
  int fd() const { return fd_; }
  /// Gives an anonymous copy a name beside the image, so that it can be
  /// renamed into place.
  bool name() {
    if (!scratch_.empty()) return true;
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int tries = 0; tries < kNameTries; ++tries) {
      std::string candidate = copyName();
      if (::linkat(AT_FDCWD, self.c_str(), folder_, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        scratch_ = candidate;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }
  const std::string& scratch() const { return scratch_; }
  /// The copy stands under the image's name now (the rename took it there).
  void placed() { placed_ = true; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  /// Removes the copy's name, if it still names the copy.
  void removeScratch() {
    struct stat mine {
    }, there{};
    if (fstat(fd_, &mine) == 0 &&
        fstatat(folder_, scratch_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFile(mine, there)) {
      unlinkat(folder_, scratch_.c_str(), 0);
    }
  }
  int folder_;
  int fd_ = -1;
  std::string scratch_;
  bool placed_ = false;
};

}  // namespace

void useAnonymousCopies(bool use) { anonymousCopies.store(use); }

std::shared_ptr<HostImageFile> HostImageFile::openIn(std::shared_ptr<DirectoryHandle> folder,
                                                     const std::string& name) {
  if (!folder || !folder->valid()) {
    errno = EBADF;
    return nullptr;
  }
  struct stat info {};
  int fd =
      settleOpened(openBelow(folder->fd(), name, O_RDONLY | O_NONBLOCK | O_NOCTTY, Reach::Beneath),
                   regular, info);
  if (fd < 0) return nullptr;
  std::shared_ptr<HostImageFile> file(new HostImageFile);
  file->folder_ = std::move(folder);
  file->name_ = name;
  file->entry_ = name;
  file->fd_ = fd;
  file->size_ = static_cast<uint64_t>(info.st_size);
  return file;
}

std::shared_ptr<HostImageFile> HostImageFile::openPath(const std::string& path, bool followLink) {
  struct stat info {};
  int fd = settleOpened(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                                                 (followLink ? 0 : O_NOFOLLOW)),
                        regularOrDevice, info);
  if (fd < 0) return nullptr;
  std::shared_ptr<HostImageFile> file(new HostImageFile);
  file->fd_ = fd;
  if (S_ISBLK(info.st_mode)) {
    off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0) return nullptr;
    std::string folder;
    splitPath(path, folder, file->name_);
    file->blockDevice_ = true;
    file->path_ = path;
    file->size_ = static_cast<uint64_t>(end);
    return file;
  }
  file->size_ = static_cast<uint64_t>(info.st_size);
  // The folder the file really lies in, where a change replaces it.
  std::string folder;
  splitPath(path, folder, file->name_);
  file->entry_ = file->name_;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    splitPath(real, folder, file->entry_);
    std::free(real);
  }
  DirectoryHandle handle = DirectoryHandle::openPath(folder);
  // A folder that may be searched but not read still takes the change.
  if (!handle.valid()) {
    handle = DirectoryHandle(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  file->folder_ = std::make_shared<DirectoryHandle>(std::move(handle));
  return file;
}

HostImageFile::~HostImageFile() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t HostImageFile::readAt(uint64_t offset, void* buffer, size_t n) const {
  auto* out = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < n) {
    ssize_t k = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
    if (k < 0 && errno == EINTR) continue;
    if (k < 0 && done == 0) return -1;
    if (k <= 0) break;
    done += static_cast<size_t>(k);
  }
  return static_cast<int64_t>(done);
}

void HostImageFile::removeLeftoverCopies() {
  if (folder_) host::removeLeftoverCopies(*folder_, {name_});
}

bool HostImageFile::patch(const std::vector<platform::Patch>& patches) {
  for (const platform::Patch& p : patches) {
    if (p.offset > size_ || p.bytes.size() > size_ - p.offset) return false;
  }
  if (blockDevice_) return writeInPlace(patches);
  const uint64_t size = size_;
  const int original = fd_;
  return replace(
      [&](int copy) {
        platform::announceStep("copy");
        if (!copyBytes(original, copy, size)) return false;
        for (const platform::Patch& p : patches) {
          platform::announceStep("patch");
          if (!writeAllAt(copy, p.bytes.data(), p.bytes.size(), p.offset)) return false;
        }
        return true;
      },
      [&](int copy) {
        struct stat info {};
        if (fstat(copy, &info) != 0 || static_cast<uint64_t>(info.st_size) != size) return false;
        for (const platform::Patch& p : patches) {
          std::vector<uint8_t> back(p.bytes.size());
          if (!readAllAt(copy, back.data(), back.size(), p.offset) || back != p.bytes) return false;
        }
        return true;
      });
}

bool HostImageFile::replaceWith(const std::vector<uint8_t>& bytes) {
  if (blockDevice_) return false;
  return replace(
      [&](int copy) {
        platform::announceStep("copy");
        return writeAllAt(copy, bytes.data(), bytes.size(), 0);
      },
      [&](int copy) {
        struct stat info {};
        if (fstat(copy, &info) != 0 || static_cast<uint64_t>(info.st_size) != bytes.size()) {
          return false;
        }
        std::vector<uint8_t> back(bytes.size());
        return readAllAt(copy, back.data(), back.size(), 0) && back == bytes;
      });
}

bool HostImageFile::mayChange() const {
  if (blockDevice_) return true;
  if (!folder_ || !folder_->valid()) return false;
  // The file must still be there under its name, and be one this user may
  // write; without its owner's write permission it is a write-protected
  // disk (also for a user whom the system would let write it anyway).
  struct stat was {
  }, there{};
  if (fstat(fd_, &was) != 0 || !S_ISREG(was.st_mode) || !(was.st_mode & S_IWUSR) ||
      !userMayWrite(was)) {
    return false;
  }
  return fstatat(folder_->fd(), entry_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
         sameFile(was, there);
}

bool HostImageFile::replace(const std::function<bool(int)>& fill,
                            const std::function<bool(int)>& check) {
  struct stat was {};
  if (blockDevice_ || !mayChange() || fstat(fd_, &was) != 0) return false;
  const int folder = folder_->fd();
  Copy copy(folder);
  if (!copy.make() || !fill(copy.fd())) return false;
  if (fchmod(copy.fd(), was.st_mode & 0777) != 0) return false;
  // The owner's too where the system lets it be given (a user cannot give a
  // file away; the group may then be the user's own).
  [[maybe_unused]] int owned = fchown(copy.fd(), was.st_uid, was.st_gid);
  if (!check(copy.fd())) return false;
  platform::announceStep("sync");
  if (!syncFd(copy.fd())) return false;
  platform::announceStep("link");
  if (!copy.name()) return false;
  platform::announceStep("rename");
  if (renameat(folder, copy.scratch().c_str(), folder, entry_.c_str()) != 0) return false;
  copy.placed();
  // Only the file that was put in place counts as written.
  struct stat made {
  }, placed{};
  if (fstat(copy.fd(), &made) != 0 ||
      fstatat(folder, entry_.c_str(), &placed, AT_SYMLINK_NOFOLLOW) != 0 ||
      !sameFile(made, placed)) {
    return false;
  }
  syncFd(folder);
  ::flock(copy.fd(), LOCK_UN);
  ::close(fd_);
  fd_ = copy.release();
  size_ = static_cast<uint64_t>(made.st_size);
  return true;
}

bool HostImageFile::writeInPlace(const std::vector<platform::Patch>& patches) {
  if (blockDeviceMounted(path_)) return false;
  struct stat was {
  }, now{};
  if (fstat(fd_, &was) != 0) return false;
  int out = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (out < 0) return false;
  // The path must still name the device that was read.
  bool ok = fstat(out, &now) == 0 && S_ISBLK(now.st_mode) && now.st_rdev == was.st_rdev;
  for (size_t i = 0; ok && i < patches.size(); ++i) {
    platform::announceStep("write");
    ok = writeAllAt(out, patches[i].bytes.data(), patches[i].bytes.size(), patches[i].offset) &&
         syncFd(out);
  }
  if (::close(out) != 0) ok = false;
  return ok;
}

void removeLeftoverCopies(const DirectoryHandle& folder, const std::vector<std::string>& images) {
  if (!folder.valid()) return;
  int listing = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = ::fdopendir(listing);
  if (!dir) {
    ::close(listing);
    return;
  }
  std::vector<std::string> found;
  while (dirent* e = ::readdir(dir)) {
    if (copyNamed(e->d_name, images)) found.emplace_back(e->d_name);
  }
  ::closedir(dir);
  for (const std::string& name : found) {
    struct stat there {
    }, opened{};
    if (fstatat(folder.fd(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(there.st_mode) || there.st_uid != geteuid()) {
      continue;
    }
    int fd = openBelow(folder.fd(), name, O_RDONLY | O_NONBLOCK | O_NOCTTY, Reach::Beneath);
    if (fd < 0) continue;
    // A copy that a running change holds is locked; one that nothing holds
    // is removed, while its name still names it.
    if (fstat(fd, &opened) == 0 && sameFile(opened, there) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(folder.fd(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFile(opened, there)) {
      unlinkat(folder.fd(), name.c_str(), 0);
    }
    ::close(fd);
  }
}

}  // namespace host
