#include "platform/quick_format.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

constexpr int kWidestField = 4096;
/// The widest number field written with one fixed-size move.
constexpr size_t kFieldMove = 16;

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

// The pieces are short: a few fixed-size moves (which overlap where `k`
// is not a power of two) cost less than a call of the library.
template <typename Word>
inline void move2(char* to, const char* from, size_t k) {
  Word a, b;
  std::memcpy(&a, from, sizeof a);
  std::memcpy(&b, from + k - sizeof b, sizeof b);
  std::memcpy(to, &a, sizeof a);
  std::memcpy(to + k - sizeof b, &b, sizeof b);
}

inline void copyShort(char* to, const char* from, size_t k) {
  if (k >= 8) {
    if (k <= 16) {
      move2<uint64_t>(to, from, k);
    } else {
      std::memcpy(to, from, k);
    }
  } else if (k >= 4) {
    move2<uint32_t>(to, from, k);
  } else if (k > 0) {
    to[0] = from[0];
    to[k / 2] = from[k / 2];
    to[k - 1] = from[k - 1];
  }
}

inline void blanks(char* to, size_t k) {
  static constexpr char kBlanks[17] = "                ";
  if (k > 16) {
    std::memset(to, ' ', k);
  } else {
    copyShort(to, kBlanks, k);
  }
}

/// Writes `k` bytes of `text` in a field of `width` at `at`, blank-filled on
/// the left or (with `left`) on the right; returns where it ends, or null
/// when it would pass `end`. (The write position is passed by value and
/// returned, so that it stays in a register.)
inline char* field(char* at, char* end, const char* text, size_t k, size_t width, bool left) {
  const size_t fill = width > k ? width - k : 0;
  if (static_cast<size_t>(end - at) < k + fill) return nullptr;
  if (!left) {
    blanks(at, fill);
    at += fill;
  }
  copyShort(at, text, k);
  at += k;
  if (left) {
    blanks(at, fill);
    at += fill;
  }
  return at;
}

/// The length of `s`, but no more than `most`: the first bytes looked at
/// one by one, as texts here are mostly short, the rest by the library.
inline size_t textLength(const char* s, size_t most) {
  constexpr size_t kLooked = 16;
  const size_t first = most < kLooked ? most : kLooked;
  for (size_t i = 0; i < first; ++i) {
    if (!s[i]) return i;
  }
  if (first == most) return most;
  return first + strnlen(s + first, most - first);
}

/// A text of at most `most` bytes, blank-filled on the right to `width`:
/// its first bytes copied as they are measured (one test a byte rather
/// than a pass to measure and another to copy), the rest of a long one by
/// the library. Returns where it ends, or null when it would pass `end`.
inline char* leftText(char* at, char* end, const char* s, size_t most, size_t width) {
  constexpr size_t kLooked = 16;
  const size_t room = static_cast<size_t>(end - at);
  const size_t first = std::min(std::min(most, kLooked), room);
  size_t k = 0;
  while (k < first && s[k]) {
    at[k] = s[k];
    ++k;
  }
  if (k == first && k < most && s[k]) {
    k += strnlen(s + k, most - k);
    if (k > room) return nullptr;
    std::memcpy(at + first, s + first, k - first);
  }
  at += k;
  if (width > k) {
    if (static_cast<size_t>(end - at) < width - k) return nullptr;
    blanks(at, width - k);
    at += width - k;
  }
  return at;
}

/// Writes the digits of `v` so that they end just before `last`; returns
/// where they begin. Two digits a step: each step's division waits for the
/// one before it.
char* decimal(uint32_t v, char* last) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* first = last;
  while (v >= 100) {
    const uint32_t pair = (v % 100) * 2;
    v /= 100;
    first -= 2;
    first[0] = kPairs[pair];
    first[1] = kPairs[pair + 1];
  }
  if (v >= 10) {
    first -= 2;
    first[0] = kPairs[v * 2];
    first[1] = kPairs[v * 2 + 1];
  } else {
    *--first = static_cast<char>('0' + v);
  }
  return first;
}

/// A decimal number in a field: the sign first, then zeros when `zero`
/// (and not `left`), else blanks. Returns where it ends, or null.
char* number(char* at, char* end, unsigned long magnitude, bool negative, size_t width, bool left,
             bool zero) {
  // Room for the digits (the last of them blanks first, for the field a
  // fixed-size move takes), then the blanks such a move reads past them.
  char text[24 + kFieldMove];
  char* const last = text + 24;
  std::memset(last - kFieldMove, ' ', 2 * kFieldMove);
  char* first = last;
  if (magnitude > UINT32_MAX) {
    do {
      *--first = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude > 0);
  } else {
    first = decimal(static_cast<uint32_t>(magnitude), last);
  }
  if (!(zero && !left)) {
    if (negative) *--first = '-';
    const auto k = static_cast<size_t>(last - first);
    if (!left && width <= kFieldMove && k <= kFieldMove &&
        static_cast<size_t>(end - at) >= kFieldMove) {
      // The field is the last max(width, k) bytes of the blanks before
      // the digits: one fixed-size move of them, whatever the lengths.
      const size_t shown = std::max(width, k);
      std::memcpy(at, last - shown, kFieldMove);
      return at + shown;
    }
    return field(at, end, first, k, width, left);
  }
  const size_t k = static_cast<size_t>(last - first) + (negative ? 1 : 0);
  const size_t fill = width > k ? width - k : 0;
  if (static_cast<size_t>(end - at) < k + fill) return nullptr;
  if (negative) *at++ = '-';
  for (size_t i = 0; i < fill; ++i) *at++ = '0';
  while (first < last) *at++ = *first++;
  return at;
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
        const size_t most = precision < 0 ? SIZE_MAX : static_cast<size_t>(precision);
        at = left || w == 0 ? leftText(at, end, s, most, w)
                            : field(at, end, s, textLength(s, most), w, left);
        break;
      }
      case 'c': {
        if (zero || length || precision >= 0) return -1;
        const char ch = static_cast<char>(va_arg(args, int));
        at = field(at, end, &ch, 1, w, left);
        break;
      }
      case 'd':
      case 'i': {
        if (precision >= 0) return -1;
        long v = length == 'l' ? va_arg(args, long) : va_arg(args, int);
        if (length == 'h') v = static_cast<short>(v);
        const unsigned long magnitude =
            v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
        at = number(at, end, magnitude, v < 0, w, left, zero);
        break;
      }
      case 'u': {
        if (precision >= 0) return -1;
        unsigned long v = length == 'l' ? va_arg(args, unsigned long) : va_arg(args, unsigned);
        if (length == 'h') v = static_cast<unsigned short>(v);
        at = number(at, end, v, false, w, left, zero);
        break;
      }
      default:
        return -1;
    }
    if (!at) return -1;
  }
  *at = '\0';
  return static_cast<int>(at - out);
}

}  // namespace platform
