#include "platform/composed_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/quick_format.h"

namespace platform {

void ComposedOutput::clear(bool keepDataApart) {
  size_ = 0;
  data_.clear();
  apart_ = keepDataApart;
}

char* ComposedOutput::grow(size_t n) {
  size_t grown = std::max<size_t>(capacity_ * 2, size_ + n + 1);
  grown = std::max<size_t>(grown, 256);
  std::unique_ptr<char[]> bigger(new char[grown]);
  if (size_ > 0) std::memcpy(bigger.get(), text_.get(), size_);
  text_ = std::move(bigger);
  capacity_ = grown;
  return text_.get() + size_;
}

bool ComposedOutput::writeBytes(const char* data, size_t n) {
  append(data, n);
  return true;
}

bool ComposedOutput::writeData(const char* data, size_t n) {
  const size_t start = size_;
  writeBytes(data, n);
  if (!apart_ || n == 0) return true;
  if (!data_.empty() && data_.back().end == start) {
    data_.back().end = size_;
  } else {
    data_.push_back({start, size_});
  }
  return true;
}

int ComposedOutput::format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (apart_) {
    const int n = vprintf(format, args);
    va_end(args);
    return n;
  }
  // The plain conversions straight into the room the buffer has (at least a
  // short piece's). The arguments are taken afresh for the C library rather
  // than copied first: a copy of them on every call costs more than the
  // formatting of a short piece.
  constexpr size_t kShort = 128;
  room(kShort);
  int n = quickFormat(text_.get() + size_, capacity_ - size_, format, args);
  va_end(args);
  if (n >= 0) {
    size_ += static_cast<size_t>(n);
    return n;
  }
  va_start(args, format);
  n = appendFormatted(format, args);
  va_end(args);
  return n;
}

int ComposedOutput::appendFormatted(const char* format, va_list args) {
  // Anything more than the plain conversions, or a piece that does not fit,
  // goes to vsnprintf, formatted again into room made to its size when
  // needed.
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(text_.get() + size_, capacity_ - size_, format, copy);
  va_end(copy);
  if (n < 0) return n;
  if (static_cast<size_t>(n) >= capacity_ - size_) {
    std::vsnprintf(room(static_cast<size_t>(n)), static_cast<size_t>(n) + 1, format, args);
  }
  size_ += static_cast<size_t>(n);
  return n;
}

bool ComposedOutput::writeTo(Output& out, size_t from, size_t to) const {
  to = std::min(to, size_);
  if (from >= to) return true;
  const char* text = text_.get();
  if (!apart_ || !out.keepsDataApart()) return out.writeBytes(text + from, to - from);
  bool ok = true;
  size_t at = from;
  for (const DataRun& run : data_) {
    if (run.end <= at) continue;
    if (run.start >= to) break;
    const size_t start = std::max(run.start, at);
    if (start > at) ok = out.writeBytes(text + at, start - at) && ok;
    const size_t end = std::min(run.end, to);
    ok = out.writeData(text + start, end - start) && ok;
    at = end;
  }
  if (at < to) ok = out.writeBytes(text + at, to - at) && ok;
  return ok;
}

}  // namespace platform
