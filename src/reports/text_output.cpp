#include "reports/text_output.h"

#include <string>

namespace reports {

bool TextModeOutput::writeBytes(const char* data, size_t n) {
  if (!file_) return false;
  std::string translated;
  translated.reserve(n + 8);
  for (size_t i = 0; i < n; ++i) {
    if (data[i] == '\n') translated += '\r';
    translated += data[i];
  }
  if (!file_->writeBytes(translated.data(), translated.size())) failed_ = true;
  return !failed_;
}

bool TextModeOutput::close() {
  if (!file_) return !failed_;
  bool closed = file_->close();
  file_.reset();
  return closed && !failed_;
}

}  // namespace reports
