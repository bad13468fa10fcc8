#pragma once
// A listing stream: an open file or device written in text mode.

#include <memory>

#include "platform/platform.h"

namespace reports {

/// Writes through to a file, each "\n" going out as carriage return and line
/// feed; remembers a write error until close.
class TextModeOutput : public platform::Output {
 public:
  explicit TextModeOutput(std::unique_ptr<platform::File> file) : file_(std::move(file)) {}
  bool writeBytes(const char* data, size_t n) override;
  /// True once a write failed.
  bool failed() const { return failed_; }
  /// Closes the file; false when a write or the close failed.
  bool close();

 private:
  std::unique_ptr<platform::File> file_;
  bool failed_ = false;
};

}  // namespace reports
