/*
 * Backs a FAT volume with bytes that are read and written by offset, held either in memory or in a
 * host image file or block device. Reads are cut off at the end of the medium, while a write that
 * would pass it is refused whole, so the size never changes. The host variant keeps one read-only
 * descriptor for its lifetime and opens a second one for each write, after checking that writing
 * is allowed. For block devices that check goes through the mount table.
 */
#include "media/fat_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace media {

size_t MemoryFatSource::readAt(uint64_t offset, void* buffer, size_t n) {
  if (offset >= bytes_.size()) return 0;
  size_t k = static_cast<size_t>(std::min<uint64_t>(n, bytes_.size() - offset));
  std::memcpy(buffer, bytes_.data() + offset, k);
  return k;
}

bool MemoryFatSource::writeAt(uint64_t offset, const void* data, size_t n) {
  // Comparing n with the room left, rather than offset + n with the size, cannot wrap around for a
  // huge offset.
  if (!writable_ || offset > bytes_.size() || n > bytes_.size() - offset) return false;
  std::memcpy(bytes_.data() + offset, data, n);
  return true;
}

std::shared_ptr<HostFatSource> HostFatSource::open(const std::string& path, bool followLink) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISBLK(st.st_mode))) {
    ::close(fd);
    return nullptr;
  }
  // Seeking to the end gives the size of a block device too, for which st_size is 0. The moved
  // file position does no harm, since pread takes its own offset.
  off_t end = ::lseek(fd, 0, SEEK_END);
  if (end < 0) {
    ::close(fd);
    return nullptr;
  }
  return std::shared_ptr<HostFatSource>(
      new HostFatSource(path, fd, static_cast<uint64_t>(end), S_ISBLK(st.st_mode), followLink));
}

HostFatSource::~HostFatSource() {
  if (fd_ >= 0) ::close(fd_);
}

size_t HostFatSource::readAt(uint64_t offset, void* buffer, size_t n) {
  if (offset >= size_) return 0;
  if (n > size_ - offset) n = static_cast<size_t>(size_ - offset);
  size_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < n) {
    ssize_t k = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
    if (k < 0 && errno == EINTR) continue;
    // An error ends the loop just as the end of the data does, so the caller sees only a short
    // count.
    if (k <= 0) break;
    done += static_cast<size_t>(k);
  }
  return done;
}

bool HostFatSource::writeAt(uint64_t offset, const void* data, size_t n) {
  if (offset > size_ || n > size_ - offset) return false;
  if (blockDevice_ && blockDeviceMounted(path_)) return false;
  // An image file without its owner's write permission is a write-protected
  // disk, also for a user whom the system would let write it anyway.
  struct stat mode {};
  if (!blockDevice_ && (::fstat(fd_, &mode) != 0 || !(mode.st_mode & S_IWUSR))) {
    return false;
  }
  int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | (followLink_ ? 0 : O_NOFOLLOW));
  if (fd < 0) return false;
  // The path must still name what was read: a file replaced in between is
  // not written.
  struct stat was {
  }, now{};
  if (::fstat(fd_, &was) != 0 || ::fstat(fd, &now) != 0 || was.st_dev != now.st_dev ||
      was.st_ino != now.st_ino) {
    ::close(fd);
    return false;
  }
  const auto* in = static_cast<const char*>(data);
  size_t done = 0;
  bool ok = true;
  while (done < n) {
    ssize_t k = ::pwrite(fd, in + done, n - done, static_cast<off_t>(offset + done));
    if (k < 0 && errno == EINTR) continue;
    // Bytes written by earlier rounds stay in the image, so false does not mean that it is
    // unchanged.
    if (k <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(k);
  }
  // Success is reported only once the system has flushed the data, as a late I/O error may first
  // show here.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  return ok;
}

namespace {

// The sysfs node of a block device ("/sys/devices/.../sdb/sdb1"), or "".
std::string sysfsNode(dev_t device) {
  std::string link =
      "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
  char resolved[PATH_MAX];
  if (!::realpath(link.c_str(), resolved)) return "";
  return resolved;
}

// Undoes the octal escapes (\040 for a blank) of the mount table.
std::string unescapeMountField(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      int value = 0;
      bool octal = true;
      for (size_t j = 1; j <= 3; ++j) {
        char c = field[i + j];
        if (c < '0' || c > '7') octal = false;
        // For \040 the value runs 0, 4, 32, which is a blank.
        value = value * 8 + (c - '0');
      }
      if (octal) {
        out += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

}  // namespace

bool blockDeviceMounted(const std::string& path) {
  struct stat st {};
  // When the path or the mount table cannot be examined, the device counts as mounted, which makes
  // writeAt refuse.
  if (::stat(path.c_str(), &st) != 0) return true;
  if (!S_ISBLK(st.st_mode)) return false;
  std::string ours = sysfsNode(st.st_rdev);
  std::ifstream table("/proc/self/mounts");
  if (!table) table.open("/proc/mounts");
  if (!table) return true;
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string device;
    fields >> device;
    device = unescapeMountField(device);
    // Entries such as proc or tmpfs name no device path.
    if (device.empty() || device[0] != '/') continue;
    struct stat mounted {};
    if (::stat(device.c_str(), &mounted) != 0 || !S_ISBLK(mounted.st_mode)) continue;
    if (mounted.st_rdev == st.st_rdev) return true;
    if (!ours.empty()) {
      std::string theirs = sysfsNode(mounted.st_rdev);
      // A mounted partition also blocks its whole disk: .../sdb/sdb1 begins with .../sdb/. The
      // added slash keeps a sibling such as .../sdba from matching.
      if (theirs == ours || theirs.rfind(ours + "/", 0) == 0) return true;
    }
  }
  return false;
}

}  // namespace media
