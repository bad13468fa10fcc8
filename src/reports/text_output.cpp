/*
 * Passes listing bytes on to a file, turning line feeds into CR LF where asked. Both public writes
 * share one routine and one failure flag, which stays set, so close can report an error that a
 * caller ignored earlier.
 */
#include "reports/text_output.h"

#include <cstring>
#include <string>

namespace reports {

bool isConsoleName(const std::string& name) {
  std::string upper;
  for (char c : name) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return upper == "CON:" || upper == "CON";
}

bool TextModeOutput::writeBytes(const char* data, size_t n) { return write(data, n, false); }

// A line feed of data goes out as CR LF too, as a PC's text-mode file
// write made it.
bool TextModeOutput::writeData(const char* data, size_t n) { return write(data, n, true); }

bool TextModeOutput::write(const char* data, size_t n, bool isData) {
  if (!file_) return false;
  auto pass = [&](const char* bytes, size_t k) {
    return isData ? file_->writeData(bytes, k) : file_->writeBytes(bytes, k);
  };
  if (!translate_) {
    if (!pass(data, n)) failed_ = true;
    return !failed_;
  }
  // Bytes without a line feed go straight through, with no copy.
  const char* lineEnd = static_cast<const char*>(std::memchr(data, '\n', n));
  if (!lineEnd) {
    if (!pass(data, n)) failed_ = true;
    return !failed_;
  }
  translated_.clear();
  // Copies up to each line feed and puts CR LF in its place: "a\nb" becomes "a\r\nb". A CR already
  // in front of a line feed stays, giving CR CR LF.
  for (const char* at = data; at < data + n;) {
    const char* end = lineEnd ? lineEnd : data + n;
    translated_.append(at, static_cast<size_t>(end - at));
    if (!lineEnd) break;
    translated_ += "\r\n";
    at = lineEnd + 1;
    lineEnd = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(data + n - at)));
  }
  if (!pass(translated_.data(), translated_.size())) failed_ = true;
  return !failed_;
}

bool TextModeOutput::close() {
  if (!file_) return !failed_;
  bool closed = file_->close();
  // Without a file, later writes return false.
  file_.reset();
  return closed && !failed_;
}

}  // namespace reports
