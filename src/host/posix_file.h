#pragma once
// A host file descriptor as a buffered File.

#include <memory>
#include <string>

#include "host/directory_handle.h"
#include "platform/platform.h"

namespace host {

/// Reads and writes one descriptor through a buffer; closes it at close()
/// or destruction.
class FdFile : public platform::File {
 public:
  explicit FdFile(int fd) : fd_(fd) {}
  ~FdFile() override;
  int getByte() override;
  size_t read(void* buffer, size_t n) override;
  bool writeBytes(const char* data, size_t n) override;
  bool close() override;
  /// Writes out the buffer and fsyncs the descriptor.
  bool sync() override;
  /// The size fstat gives.
  size_t sizeHint() override;
  /// For a file made by createFileAt: a descriptor of its own on the same
  /// open file, which keeps the file's lock after close().
  std::unique_ptr<platform::FileHold> hold() override;
  /// The descriptor holds the file's lock (see createFileAt).
  void markHeld() { held_ = true; }

 protected:
  /// Called after the descriptor is closed; a subclass adds its own check.
  virtual bool finishClose() { return true; }
  bool flushWrites();
  int fd_;

 private:
  bool fill();
  /// Writes all `n` bytes to the descriptor; false (and failed) otherwise.
  bool writeAll(const char* data, size_t n);
  /// One read(2) into `to`; 0 at the end or on an error.
  size_t readDirect(char* to, size_t n);
  std::string in_;
  size_t inPos_ = 0;
  std::string out_;
  bool failed_ = false;
  bool atEnd_ = false;
  bool held_ = false;
};

/// Opens a host path for the mode, refusing anything but a regular file
/// (and a symbolic link as the last component unless `followLinks`), and
/// for writing a file with more than one name (a hard link); nullptr on
/// failure.
std::unique_ptr<platform::File> openHostFile(const std::string& hostPath, platform::OpenMode mode,
                                             bool followLinks = false);

/// Opens the entry `name` of the host directory `dir` for the mode, as
/// openBelow reaches it; anything but a regular file is refused, and so is
/// a link in its place unless `reach` follows links, and for writing a file
/// with more than one name. nullptr on failure.
std::unique_ptr<platform::File> openFileAt(int dir, const std::string& name,
                                           platform::OpenMode mode, Reach reach);

/// Opens the character device `name` of the host directory `dir` (never
/// through a link) as the device it is: written without being created or
/// truncated, read without waiting for input. nullptr unless it is a
/// character device.
std::unique_ptr<platform::File> openDeviceAt(int dir, const std::string& name,
                                             platform::OpenMode mode);

/// Creates the new regular file `name` in `dir` for writing, never through
/// a link and never over an existing entry (O_CREAT | O_EXCL | O_NOFOLLOW);
/// nullptr with errno (EEXIST when the name is taken) on failure. The file
/// is held from its first moment: it is locked (flock), and the lock is
/// what tells a running program's file from a leftover (see
/// removeUnheldFileAt). A medium without locks gives files without them.
std::unique_ptr<platform::File> createFileAt(int dir, const std::string& name);

/// Holds the regular file `name` of `dir` (its lock, waiting a moment while
/// another program holds it); nullptr when there is no such file or it
/// stays held.
std::unique_ptr<platform::FileHold> holdFileAt(int dir, const std::string& name);

/// Removes the regular file `name` of `dir` unless a running program holds
/// it (its lock is taken); false when it is held or cannot be removed.
bool removeUnheldFileAt(int dir, const std::string& name);

}  // namespace host
