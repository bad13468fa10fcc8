/*
 * Appends program text and data to one buffer, noting the offsets of data while it is kept apart.
 * writeTo then replays the requested part, alternating between the destination's writeBytes and
 * writeData. Unless both sides keep data apart, the part goes out in one writeBytes.
 */
#include "platform/composed_output.h"

#include <algorithm>
#include <cstring>

namespace platform {

void ComposedOutput::clear(bool keepDataApart) {
  text_.clear();
  data_.clear();
  apart_ = keepDataApart;
}

// Runs must arrive in text order, as only the last one is compared: [0, 9) and then [9, 12) become
// [0, 12).
void ComposedOutput::markData(size_t start, size_t end) {
  if (!data_.empty() && data_.back().end == start) {
    data_.back().end = end;
  } else {
    data_.push_back({start, end});
  }
}

bool ComposedOutput::writeBytes(const char* data, size_t n) {
  if (n > 0) std::memcpy(text_.room(n), data, n);
  text_.commit(n);
  return true;
}

bool ComposedOutput::writeData(const char* data, size_t n) {
  const size_t start = text_.size();
  writeBytes(data, n);
  if (apart_ && n > 0) markData(start, text_.size());
  return true;
}

int ComposedOutput::format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = formatAppend(text_, format, args, apart_ ? this : nullptr);
  va_end(args);
  return n;
}

bool ComposedOutput::writeTo(Output& out, size_t from, size_t to) const {
  to = std::min(to, text_.size());
  if (from >= to) return true;
  const char* text = text_.data();
  if (!apart_ || !out.keepsDataApart()) return out.writeBytes(text + from, to - from);
  bool ok = true;
  size_t at = from;
  for (const DataRun& run : data_) {
    if (run.end <= at) continue;
    if (run.start >= to) break;
    const size_t start = std::max(run.start, at);
    // The write stands before `&& ok`, so a failure is remembered and later pieces still go out.
    if (start > at) ok = out.writeBytes(text + at, start - at) && ok;
    const size_t end = std::min(run.end, to);
    ok = out.writeData(text + start, end - start) && ok;
    at = end;
  }
  if (at < to) ok = out.writeBytes(text + at, to - at) && ok;
  return ok;
}

}  // namespace platform
