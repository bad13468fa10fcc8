#pragma once
// A listing stream: an open file or device written in text mode.

#include <memory>
#include <string>

#include "platform/platform.h"

namespace reports {

/// Writes through to a file, each "\n" going out as carriage return and line
/// feed (unless `translateLineEnds` is false: the console device, whose
/// screen already ends lines so); remembers a write error until close.
class TextModeOutput : public platform::Output {
 public:
  explicit TextModeOutput(std::unique_ptr<platform::File> file, bool translateLineEnds = true)
      : file_(std::move(file)), translate_(translateLineEnds) {}
  bool writeBytes(const char* data, size_t n) override;
  bool writeData(const char* data, size_t n) override;
  bool keepsDataApart() const override { return file_ && file_->keepsDataApart(); }
  /// True once a write failed.
  bool failed() const { return failed_; }
  /// Closes the file; false when a write or the close failed.
  bool close();

 private:
  /// Writes through writeBytes or writeData of the file.
  bool write(const char* data, size_t n, bool isData);
  std::unique_ptr<platform::File> file_;
  bool translate_ = true;
  bool failed_ = false;
  std::string translated_;  // reused for every write's line ends
};

/// True for the names of the console device ("CON:", "CON"), whose lines
/// the screen ends itself.
bool isConsoleName(const std::string& name);

}  // namespace reports
