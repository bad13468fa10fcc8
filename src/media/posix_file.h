#pragma once
// A host file descriptor as a buffered File.

#include <memory>
#include <string>

#include "platform/platform.h"

namespace platform {

/// Reads and writes one descriptor through a buffer; closes it at close()
/// or destruction.
class FdFile : public File {
 public:
  explicit FdFile(int fd) : fd_(fd) {}
  ~FdFile() override;
  int getByte() override;
  size_t read(void* buffer, size_t n) override;
  bool writeBytes(const char* data, size_t n) override;
  bool close() override;

 protected:
  /// Called after the descriptor is closed; a subclass adds its own check.
  virtual bool finishClose() { return true; }
  bool flushWrites();
  int fd_;

 private:
  bool fill();
  std::string in_;
  size_t inPos_ = 0;
  std::string out_;
  bool failed_ = false;
  bool atEnd_ = false;
};

/// Opens a host path for the mode, refusing anything but a regular file
/// (and a symbolic link as the last component unless `followLinks`);
/// nullptr on failure.
std::unique_ptr<File> openHostFile(const std::string& hostPath, OpenMode mode,
                                   bool followLinks = false);

}  // namespace platform
