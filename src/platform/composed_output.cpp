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
// Short pieces in a plain loop; a call costs more than they take.
char* fillIn(char* at, char c, size_t n) {
  if (n > 16) {
    std::memset(at, c, n);
    return at + n;
  }
  for (size_t i = 0; i < n; ++i) at[i] = c;
  return at + n;
}
char* copyIn(char* at, const char* from, size_t n) {
  if (n > 16) {
    std::memcpy(at, from, n);
    return at + n;
  }
  for (size_t i = 0; i < n; ++i) at[i] = from[i];
  return at + n;
}
/// Widths and precisions above this are left to vsnprintf.
constexpr int kLargestWidth = 4096;
}  // namespace

bool ComposedOutput::appendPlain(const char* f, va_list args) {
  const size_t start = size_;
  for (;;) {
    const char* literal = f;
    while (*f && *f != '%') ++f;
    append(literal, static_cast<size_t>(f - literal));
    if (*f == 0) return true;
    ++f;
    if (*f == '%') {
      append(f++, 1);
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
        if (width < -kLargestWidth) break;
        left = true;
        width = -width;
      }
    } else {
      while (isDigit(*f) && width <= kLargestWidth) width = width * 10 + (*f++ - '0');
    }
    if (width > kLargestWidth) break;
    int precision = -1;
    if (*f == '.') {
      ++f;
      if (*f == '*') {
        ++f;
        precision = va_arg(args, int);
        if (precision < 0) precision = -1;
      } else {
        precision = 0;
        while (isDigit(*f) && precision <= kLargestWidth) precision = precision * 10 + (*f++ - '0');
        if (precision > kLargestWidth) break;
      }
    }
    const bool isLong = *f == 'l';
    if (isLong) ++f;
    const char conversion = *f;
    if (conversion == 0) break;
    ++f;
    // Left justification wins over zeros.
    if (left) zero = false;
    char digits[24];
    const char* text = digits;
    size_t length = 0;
    bool negative = false;
    switch (conversion) {
      case 's':
        if (isLong || zero) return (size_ = start, false);
        text = va_arg(args, const char*);
        if (!text) return (size_ = start, false);
        length = precision >= 0 ? strnlen(text, static_cast<size_t>(precision)) : std::strlen(text);
        break;
      case 'c':
        if (isLong || zero || precision >= 0) return (size_ = start, false);
        digits[0] = static_cast<char>(static_cast<unsigned char>(va_arg(args, int)));
        length = 1;
        break;
      case 'd':
      case 'i':
      case 'u': {
        if (precision >= 0) return (size_ = start, false);
        unsigned long magnitude = 0;
        if (conversion == 'u') {
          magnitude = isLong ? va_arg(args, unsigned long) : va_arg(args, unsigned);
        } else {
          const long value = isLong ? va_arg(args, long) : va_arg(args, int);
          negative = value < 0;
          magnitude = negative ? 0UL - static_cast<unsigned long>(value)
                               : static_cast<unsigned long>(value);
        }
        // Two digits at a time from the back.
        static constexpr char kPairs[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        char* end = digits + sizeof digits;
        char* at = end;
        while (magnitude >= 100) {
          const unsigned pair = static_cast<unsigned>(magnitude % 100) * 2;
          magnitude /= 100;
          *--at = kPairs[pair + 1];
          *--at = kPairs[pair];
        }
        if (magnitude >= 10) {
          const unsigned pair = static_cast<unsigned>(magnitude) * 2;
          *--at = kPairs[pair + 1];
          *--at = kPairs[pair];
        } else {
          *--at = static_cast<char>('0' + magnitude);
        }
        text = at;
        length = static_cast<size_t>(end - at);
        break;
      }
      default:
        return (size_ = start, false);
    }
    // The padding goes where printf puts it: before the sign, between the
    // sign and the digits (zeros), or after the text. Room for all of it
    // is made once.
    const size_t total = length + (negative ? 1 : 0);
    const size_t fill = static_cast<size_t>(width) > total ? static_cast<size_t>(width) - total : 0;
    char* at = room(total + fill);
    size_ += total + fill;
    if (!left && !zero) at = fillIn(at, ' ', fill);
    if (negative) *at++ = '-';
    if (zero) at = fillIn(at, '0', fill);
    at = copyIn(at, text, length);
    if (left) fillIn(at, ' ', fill);
  }
  size_ = start;
  return false;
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
