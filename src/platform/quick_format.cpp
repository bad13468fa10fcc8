#include "platform/quick_format.h"

#include <cstring>

namespace platform {

namespace {

constexpr int kWidestField = 4096;

/// Appends to a bounded buffer, always keeping room for the terminator.
class Bounded {
 public:
  Bounded(char* out, size_t size) : out_(out), size_(size) {}
  bool put(char c) {
    if (n_ + 1 >= size_) return false;
    out_[n_++] = c;
    return true;
  }
  bool put(const char* s, size_t k) {
    if (n_ + k + 1 > size_) return false;
    std::memcpy(out_ + n_, s, k);
    n_ += k;
    return true;
  }
  bool pad(char c, size_t k) {
    if (n_ + k + 1 > size_) return false;
    std::memset(out_ + n_, c, k);
    n_ += k;
    return true;
  }
  /// `text` in a field of `width`, blank-filled on the left or the right.
  bool field(const char* text, size_t k, int width, bool left) {
    const size_t fill = static_cast<size_t>(width) > k ? static_cast<size_t>(width) - k : 0;
    if (!left && !pad(' ', fill)) return false;
    if (!put(text, k)) return false;
    return !left ? true : pad(' ', fill);
  }
  int finish() {
    out_[n_] = '\0';
    return static_cast<int>(n_);
  }

 private:
  char* out_;
  size_t size_;
  size_t n_ = 0;
};

/// A decimal number in a field: sign first, then zeros when `zero`.
bool number(Bounded& b, unsigned long magnitude, bool negative, int width, bool left, bool zero) {
  char digits[24];
  size_t k = sizeof digits;
  do {
    digits[--k] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  const size_t length = sizeof digits - k + (negative ? 1 : 0);
  const size_t fill = static_cast<size_t>(width) > length ? static_cast<size_t>(width) - length : 0;
  if (zero && !left) {
    if (negative && !b.put('-')) return false;
    if (!b.pad('0', fill)) return false;
    return b.put(digits + k, sizeof digits - k);
  }
  if (!left && !b.pad(' ', fill)) return false;
  if (negative && !b.put('-')) return false;
  if (!b.put(digits + k, sizeof digits - k)) return false;
  return !left ? true : b.pad(' ', fill);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// Reads digits into `value`; false when the number is too large to be a width.
bool digits(const char*& f, int& value) {
  value = 0;
  while (isDigit(*f)) {
    value = value * 10 + (*f++ - '0');
    if (value > kWidestField) return false;
  }
  return true;
}

}  // namespace

int quickFormat(char* out, size_t size, const char* f, va_list args) {
  if (size == 0) return -1;
  Bounded b(out, size);
  while (*f) {
    if (*f != '%') {
      const char* plain = f;
      while (*f && *f != '%') ++f;
      if (!b.put(plain, static_cast<size_t>(f - plain))) return -1;
      continue;
    }
    ++f;
    if (*f == '%') {
      if (!b.put('%')) return -1;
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
      if (width < -kWidestField || width > kWidestField) return -1;
      if (width < 0) {
        left = true;
        width = -width;
      }
    } else if (!digits(f, width)) {
      return -1;
    }
    int precision = -1;
    if (*f == '.') {
      ++f;
      if (*f == '*') {
        ++f;
        precision = va_arg(args, int);
        if (precision < 0) precision = -1;
      } else if (!digits(f, precision)) {
        return -1;
      }
    }
    char length = 0;
    if (*f == 'l' || *f == 'h') length = *f++;
    const char conversion = *f;
    if (!conversion) return -1;  // a format that ends inside a conversion
    ++f;
    switch (conversion) {
      case 's': {
        if (zero || length) return -1;
        const char* s = va_arg(args, const char*);
        if (!s) return -1;
        const size_t k = precision < 0 ? std::strlen(s) : strnlen(s, static_cast<size_t>(precision));
        if (!b.field(s, k, width, left)) return -1;
        break;
      }
      case 'c': {
        if (zero || length || precision >= 0) return -1;
        const char c = static_cast<char>(va_arg(args, int));
        if (!b.field(&c, 1, width, left)) return -1;
        break;
      }
      case 'd':
      case 'i': {
        if (precision >= 0) return -1;
        long v = length == 'l' ? va_arg(args, long) : va_arg(args, int);
        if (length == 'h') v = static_cast<short>(v);
        const unsigned long magnitude = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
        if (!number(b, magnitude, v < 0, width, left, zero)) return -1;
        break;
      }
      case 'u': {
        if (precision >= 0) return -1;
        unsigned long v = length == 'l' ? va_arg(args, unsigned long) : va_arg(args, unsigned);
        if (length == 'h') v = static_cast<unsigned short>(v);
        if (!number(b, v, false, width, left, zero)) return -1;
        break;
      }
      default:
        return -1;
    }
  }
  return b.finish();
}

}  // namespace platform
