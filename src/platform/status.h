#pragma once
// The outcome of work on outside data (a file a user handed us, a database
// beside the catalogue): success, or what kind of failure and one line that
// says what went wrong, fit to be shown after the file's name.

#include <string>
#include <utility>

namespace platform {

class [[nodiscard]] Status {
 public:
  enum class Code {
    Ok,
    NotFound,  // what was asked for is not there
    Corrupt,   // damaged or hostile data
    Foreign,   // a sound file, but not one of ours
    TooNew,    // ours, but from a newer version of the programs
    TooLarge,  // beyond a limit set to keep memory and time bounded
    IoError,   // the medium or the file system failed
    Failed,    // anything else: a rule of ours refused it
  };

  /// Success.
  Status() = default;
  Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}

  bool ok() const { return code_ == Code::Ok; }
  Code code() const { return code_; }
  /// What went wrong; "" on success.
  const std::string& message() const { return message_; }

 private:
  Code code_ = Code::Ok;
  std::string message_;
};

}  // namespace platform
