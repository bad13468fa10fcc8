#pragma once
// Host directories held open by descriptor, and the opening of one entry
// below such a handle that never leaves it: no link is followed, no ".."
// climbs out, no path with a slash is taken.

#include <string>

namespace host {

/// An open host directory; closes its descriptor when it goes.
class DirectoryHandle {
 public:
  DirectoryHandle() = default;
  explicit DirectoryHandle(int fd) : fd_(fd) {}
  DirectoryHandle(DirectoryHandle&& other) noexcept : fd_(other.release()) {}
  DirectoryHandle& operator=(DirectoryHandle&& other) noexcept;
  DirectoryHandle(const DirectoryHandle&) = delete;
  DirectoryHandle& operator=(const DirectoryHandle&) = delete;
  ~DirectoryHandle();

  /// Opens a host directory by its path as the user gave it (a drive's
  /// mapped root, the working directory, "/"); an empty handle on failure.
  static DirectoryHandle openPath(const std::string& hostPath);

  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

/// How an entry below a handle may be reached.
enum class Reach {
  /// Only the entry itself: a link in its place is refused, never followed.
  Beneath,
  /// Links are followed wherever they go (the working directory).
  FollowLinks,
};

/// Opens the one entry `name` of the directory `dir` with open(2) flags
/// `flags` (O_CLOEXEC is added; with Reach::Beneath so is O_NOFOLLOW).
/// Beneath, `name` must be a single component ("." and ".." are refused)
/// and the kernel is asked to stay below `dir` where it can (openat2 with
/// RESOLVE_BENEATH and RESOLVE_NO_SYMLINKS). -1 with errno on failure.
int openBelow(int dir, const std::string& name, int flags, Reach reach, unsigned mode = 0666);

/// Whether openBelow asks the kernel for openat2 (true unless the kernel
/// lacked it); false makes it use the plain openat of older kernels, as the
/// tests do to try both ways.
void useOpenat2(bool use);

/// The subdirectory `name` of `dir` as a handle; empty on failure.
DirectoryHandle openDirectoryBelow(int dir, const std::string& name, Reach reach);

/// The directory at the relative path `path` ("A/B/C", no "." or ".."
/// components) below `dir` in one step, as a walk with openDirectoryBelow
/// and Reach::Beneath would reach it: the kernel refuses every link on the
/// way and every way out of `dir` (openat2 with RESOLVE_BENEATH and
/// RESOLVE_NO_SYMLINKS). Empty when it cannot be opened so, also when the
/// kernel has no openat2 (or it is not to be used): the caller then walks.
DirectoryHandle openPathBeneath(int dir, const std::string& path);

}  // namespace host
