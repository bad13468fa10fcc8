#include "platform/composed_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

void ComposedOutput::clear(bool keepDataApart) {
  size_ = 0;
  data_.clear();
  apart_ = keepDataApart;
}

char* ComposedOutput::room(size_t n) {
  if (size_ + n + 1 > capacity_) {
    size_t grown = std::max<size_t>(capacity_ * 2, size_ + n + 1);
    grown = std::max<size_t>(grown, 256);
    std::unique_ptr<char[]> bigger(new char[grown]);
    if (size_ > 0) std::memcpy(bigger.get(), text_.get(), size_);
    text_ = std::move(bigger);
    capacity_ = grown;
  }
  return text_.get() + size_;
}

void ComposedOutput::append(const char* bytes, size_t n) {
  if (n == 0) return;
  std::memcpy(room(n), bytes, n);
  size_ += n;
}

void ComposedOutput::appendFill(char c, size_t n) {
  if (n == 0) return;
  std::memset(room(n), c, n);
  size_ += n;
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
  int n = 0;
  va_list plain;
  va_copy(plain, args);
  const size_t before = size_;
  if (apart_) {
    n = vprintf(format, args);
  } else if (appendPlain(format, plain)) {
    n = static_cast<int>(size_ - before);
  } else {
    // Room for a short piece at once; a longer one is formatted again into
    // room made to its size.
    constexpr size_t kShort = 128;
    va_list copy;
    va_copy(copy, args);
    n = std::vsnprintf(room(kShort), kShort + 1, format, copy);
    va_end(copy);
    if (n >= 0 && static_cast<size_t>(n) > kShort) {
      std::vsnprintf(room(static_cast<size_t>(n)), static_cast<size_t>(n) + 1, format, args);
    }
    if (n > 0) size_ += static_cast<size_t>(n);
  }
  va_end(plain);
  va_end(args);
  return n;
}

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
/// Widths and precisions above this are left to vsnprintf.
constexpr int kLargestWidth = 4096;
}  // namespace

bool ComposedOutput::appendPlain(const char* f, va_list args) {
  const size_t start = size_;
  auto refuse = [&] {
    size_ = start;
    return false;
  };
  while (*f) {
    if (*f != '%') {
      const char* next = std::strchr(f, '%');
      const size_t n = next ? static_cast<size_t>(next - f) : std::strlen(f);
      append(f, n);
      f += n;
      continue;
    }
    ++f;
    if (*f == '%') {
      append("%", 1);
      ++f;
      continue;
    }
    bool left = false, zero = false;
    for (;; ++f) {
      if (*f == '-') {
        left = true;
      } else if (*f == '0') {
        zero = true;
      } else {
        break;
      }
    }
    int width = 0;
    if (*f == '*') {
      ++f;
      width = va_arg(args, int);
      if (width < 0) {
        if (width < -kLargestWidth) return refuse();
        left = true;
        width = -width;
      }
    } else {
      while (isDigit(*f)) {
        width = width * 10 + (*f++ - '0');
        if (width > kLargestWidth) return refuse();
      }
    }
    if (width > kLargestWidth) return refuse();
    int precision = -1;
    if (*f == '.') {
      ++f;
      if (*f == '*') {
        ++f;
        precision = va_arg(args, int);
        if (precision < 0) precision = -1;
      } else {
        precision = 0;
        while (isDigit(*f)) {
          precision = precision * 10 + (*f++ - '0');
          if (precision > kLargestWidth) return refuse();
        }
      }
    }
    bool isLong = false;
    if (*f == 'l') {
      isLong = true;
      ++f;
    }
    const char conversion = *f;
    if (conversion == '\0') return refuse();
    ++f;
    // Left justification wins over zeros; the padding goes where printf puts it.
    if (left) zero = false;
    auto padded = [&](const char* sign, const char* text, size_t length) {
      const size_t signLength = std::strlen(sign);
      const size_t total = signLength + length;
      const size_t fill = static_cast<size_t>(width) > total ? static_cast<size_t>(width) - total : 0;
      if (!left && !zero) appendFill(' ', fill);
      append(sign, signLength);
      if (zero) appendFill('0', fill);
      append(text, length);
      if (left) appendFill(' ', fill);
    };
    char digits[24];
    auto decimal = [&](unsigned long value) {
      char* end = digits + sizeof digits;
      char* at = end;
      do {
        *--at = static_cast<char>('0' + value % 10);
        value /= 10;
      } while (value != 0);
      return std::string_view(at, static_cast<size_t>(end - at));
    };
    switch (conversion) {
      case 's': {
        if (isLong || zero) return refuse();
        const char* text = va_arg(args, const char*);
        if (!text) return refuse();
        const size_t length = precision >= 0 ? strnlen(text, static_cast<size_t>(precision)) : std::strlen(text);
        padded("", text, length);
        break;
      }
      case 'c': {
        if (isLong || zero || precision >= 0) return refuse();
        const char c = static_cast<char>(static_cast<unsigned char>(va_arg(args, int)));
        padded("", &c, 1);
        break;
      }
      case 'd':
      case 'i': {
        if (precision >= 0) return refuse();
        const long value = isLong ? va_arg(args, long) : va_arg(args, int);
        const unsigned long magnitude =
            value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        const std::string_view text = decimal(magnitude);
        padded(value < 0 ? "-" : "", text.data(), text.size());
        break;
      }
      case 'u': {
        if (precision >= 0) return refuse();
        const unsigned long value = isLong ? va_arg(args, unsigned long) : va_arg(args, unsigned);
        const std::string_view text = decimal(value);
        padded("", text.data(), text.size());
        break;
      }
      default:
        return refuse();
    }
  }
  return true;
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
