#include "host/entry_moves.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "host/posix_file.h"

namespace host {

namespace {

/// True when the error says the file system cannot make hard links here.
bool noLinksHere(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK ||
         error == EXDEV;
}

bool exists(int dir, const std::string& name) {
  struct stat info {};
  return fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

bool copyFile(int fromDir, const std::string& from, int toDir, const std::string& to, Reach reach) {
  std::unique_ptr<platform::File> in = openFileAt(fromDir, from, platform::OpenMode::Read, reach);
  if (!in) return false;
  std::unique_ptr<platform::File> out = createFileAt(toDir, to);
  if (!out) return false;
  char buffer[65536];
  bool ok = true;
  for (size_t n; ok && (n = in->read(buffer, sizeof buffer)) > 0;) {
    ok = out->writeBytes(buffer, n);
  }
  ok = ok && out->sync();
  ok = out->close() && ok;
  if (!ok) unlinkat(toDir, to.c_str(), 0);
  return ok;
}

}  // namespace

bool renameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& to) {
  if (renameat2(fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  // No exclusive rename on this file system: a second name made exclusively,
  // then the first name removed.
  if (linkat(fromDir, from.c_str(), toDir, to.c_str(), 0) == 0) {
    unlinkat(fromDir, from.c_str(), 0);
    return true;
  }
  if (!noLinksHere(errno)) return false;
  if (exists(toDir, to)) {
    errno = EEXIST;
    return false;
  }
  return renameat(fromDir, from.c_str(), toDir, to.c_str()) == 0;
}

bool linkOrCopy(int fromDir, const std::string& from, int toDir, const std::string& to,
                Reach reach) {
  // linkat without AT_SYMLINK_FOLLOW links the entry itself, never what a
  // link there points to.
  if (linkat(fromDir, from.c_str(), toDir, to.c_str(), 0) == 0) return true;
  if (!noLinksHere(errno)) return false;
  return copyFile(fromDir, from, toDir, to, reach);
}

bool syncDirectoryEntries(int dir) {
  for (;;) {
    if (::fsync(dir) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace host
