#include "platform/quick_format.h"

#include <cstring>

namespace platform {

namespace {

constexpr int kWidestField = 4096;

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

/// Writes `k` bytes of `text` in a field of `width` at `at`, blank-filled on
/// the left or (with `left`) on the right; false when they pass `end`.
bool field(char*& at, char* end, const char* text, size_t k, size_t width, bool left) {
  const size_t fill = width > k ? width - k : 0;
  if (static_cast<size_t>(end - at) < k + fill) return false;
  if (!left) {
    for (size_t i = 0; i < fill; ++i) *at++ = ' ';
  }
  std::memcpy(at, text, k);
  at += k;
  if (left) {
    for (size_t i = 0; i < fill; ++i) *at++ = ' ';
  }
  return true;
}

/// A decimal number in a field: the sign first, then zeros when `zero`
/// (and not `left`), else blanks.
bool number(char*& at, char* end, unsigned long magnitude, bool negative, size_t width, bool left,
            bool zero) {
  char text[24];
  char* first = text + sizeof text;
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (!(zero && !left)) {
    if (negative) *--first = '-';
    return field(at, end, first, static_cast<size_t>(text + sizeof text - first), width, left);
  }
  const size_t k = static_cast<size_t>(text + sizeof text - first) + (negative ? 1 : 0);
  const size_t fill = width > k ? width - k : 0;
  if (static_cast<size_t>(end - at) < k + fill) return false;
  if (negative) *at++ = '-';
  for (size_t i = 0; i < fill; ++i) *at++ = '0';
  while (first < text + sizeof text) *at++ = *first++;
  return true;
}

}  // namespace

int quickFormat(char* out, size_t size, const char* f, va_list args) {
  if (size == 0) return -1;
  char* at = out;
  char* const end = out + size - 1;  // room for the terminator
  for (;;) {
    const char c = *f++;
    if (c != '%') {
      if (!c) break;
      if (at == end) return -1;
      *at++ = c;
      continue;
    }
    if (*f == '%') {
      if (at == end) return -1;
      *at++ = '%';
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
    const auto w = static_cast<size_t>(width);
    switch (conversion) {
      case 's': {
        if (zero || length) return -1;
        const char* s = va_arg(args, const char*);
        if (!s) return -1;
        const size_t k =
            precision < 0 ? std::strlen(s) : strnlen(s, static_cast<size_t>(precision));
        if (!field(at, end, s, k, w, left)) return -1;
        break;
      }
      case 'c': {
        if (zero || length || precision >= 0) return -1;
        const char ch = static_cast<char>(va_arg(args, int));
        if (!field(at, end, &ch, 1, w, left)) return -1;
        break;
      }
      case 'd':
      case 'i': {
        if (precision >= 0) return -1;
        long v = length == 'l' ? va_arg(args, long) : va_arg(args, int);
        if (length == 'h') v = static_cast<short>(v);
        const unsigned long magnitude =
            v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
        if (!number(at, end, magnitude, v < 0, w, left, zero)) return -1;
        break;
      }
      case 'u': {
        if (precision >= 0) return -1;
        unsigned long v = length == 'l' ? va_arg(args, unsigned long) : va_arg(args, unsigned);
        if (length == 'h') v = static_cast<unsigned short>(v);
        if (!number(at, end, v, false, w, left, zero)) return -1;
        break;
      }
      default:
        return -1;
    }
  }
  *at = '\0';
  return static_cast<int>(at - out);
}

}  // namespace platform
