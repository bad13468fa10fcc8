/*
 * Asks the system what lies at a host path and puts failures into words. whyUnopenable first has
 * pathKind look, then really tries to open the path, and passes the errno of the step that failed
 * to reasonFor. No descriptor outlives a call, so an answer holds only for the moment it was
 * given.
 */
#include "host/host_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace host {

PathKind pathKind(const std::string& path, int* error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (error) *error = errno;
    return PathKind::Missing;
  }
  if (S_ISDIR(info.st_mode)) return PathKind::Directory;
  if (S_ISREG(info.st_mode)) return PathKind::File;
  if (S_ISBLK(info.st_mode)) return PathKind::BlockDevice;
  return PathKind::Other;
}

std::string whyUnopenable(const std::string& path) {
  int error = 0;
  const PathKind kind = pathKind(path, &error);
  if (kind == PathKind::Missing) return reasonFor(error);
  if (kind == PathKind::Directory) {
    DIR* d = ::opendir(path.c_str());
    if (!d) return reasonFor(errno);
    ::closedir(d);
    return "";
  }
  // O_NONBLOCK keeps the open from waiting on a fifo that has no writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return reasonFor(errno);
  ::close(fd);
  return "";
}

std::string reasonFor(int error) {
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

size_t readHead(const std::string& path, uint8_t* into, size_t n) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return 0;
  size_t done = 0;
  while (done < n) {
    ssize_t k = ::read(fd, into + done, n - done);
    if (k < 0 && errno == EINTR) continue;
    // End of file and an error both end the loop; bytes read before an error still count.
    if (k <= 0) break;
    done += static_cast<size_t>(k);
  }
  ::close(fd);
  return done;
}

}  // namespace host
