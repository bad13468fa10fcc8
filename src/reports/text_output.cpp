#include "reports/text_output.h"

#include <string>

namespace reports {

bool isConsoleName(const std::string& name) {
  std::string upper;
  for (char c : name) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return upper == "CON:" || upper == "CON";
}

bool TextModeOutput::writeBytes(const char* data, size_t n) {
  if (!file_) return false;
  if (!translate_) {
    if (!file_->writeBytes(data, n)) failed_ = true;
    return !failed_;
  }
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
