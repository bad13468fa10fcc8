#pragma once
// Screen text kept in memory instead of shown, for a machine whose screen
// the program reads back (a command that reports what a dialogue said).

#include <string>
#include <utility>

#include "platform/output.h"

namespace platform {

/// An Output that keeps everything written to it.
class KeptText : public Output {
 public:
  bool writeBytes(const char* data, size_t n) override {
    text_.append(data, n);
    return true;
  }
  /// Returns and forgets the text written so far.
  std::string take() { return std::exchange(text_, {}); }

 private:
  std::string text_;
};

}  // namespace platform
