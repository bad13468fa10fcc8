#include "platform/format.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "platform/screen_code.h"

namespace platform {

namespace {

/// Widths and precisions beyond this are refused (no field is this wide).
constexpr long kWidestField = 1L << 24;

/// One conversion as the format spells it.
struct Spec {
  bool left = false, zero = false, plus = false, space = false, alt = false;
  long width = 0;
  long precision = -1;  // none
  char length[3] = {};  // "", "h", "hh", "l", "ll", "q", "j", "z", "t", "L"
  char conversion = 0;
  bool is(const char* l) const { return std::strcmp(length, l) == 0; }
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// Reads the digits of a width or precision; false when it is too wide.
bool readNumber(const char*& f, long& value) {
  value = 0;
  while (isDigit(*f)) {
    value = value * 10 + (*f++ - '0');
    if (value > kWidestField) return false;
  }
  return true;
}

void pad(std::string& out, long n, char c) {
  if (n > 0) out.append(static_cast<size_t>(n), c);
}

/// A field of `text` in the spec's width, blank-filled.
void appendField(std::string& out, const Spec& s, const char* text, size_t n) {
  const long fill = s.width - static_cast<long>(n);
  if (!s.left) pad(out, fill, ' ');
  out.append(text, n);
  if (s.left) pad(out, fill, ' ');
}

/// An integer as C prints it: sign or prefix, the precision's zeros, the
/// digits, in the width.
void appendInteger(std::string& out, const Spec& s, unsigned long long magnitude, bool negative,
                   bool isSigned) {
  const unsigned base = s.conversion == 'o'                            ? 8
                        : (s.conversion == 'x' || s.conversion == 'X') ? 16
                                                                       : 10;
  const char* digitSet = s.conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  char digits[72];
  char* const last = digits + sizeof digits;
  char* first = last;
  if (!(s.precision == 0 && magnitude == 0)) {
    do {
      *--first = digitSet[magnitude % base];
      magnitude /= base;
    } while (magnitude > 0);
  }
  long count = last - first;
  long zeros = s.precision > count ? s.precision - count : 0;
  // %#o begins with a 0 however the number reads.
  if (s.alt && base == 8 && zeros == 0 && (count == 0 || *first != '0')) zeros = 1;
  const char* prefix = "";
  if (isSigned) {
    prefix = negative ? "-" : s.plus ? "+" : s.space ? " " : "";
  } else if (s.alt && base == 16 && count > 0 && !(count == 1 && *first == '0')) {
    prefix = s.conversion == 'X' ? "0X" : "0x";
  }
  const long prefixLength = static_cast<long>(std::strlen(prefix));
  const long fill = s.width - (prefixLength + zeros + count);
  if (!s.left && !(s.zero && s.precision < 0)) pad(out, fill, ' ');
  out.append(prefix, static_cast<size_t>(prefixLength));
  if (!s.left && s.zero && s.precision < 0) pad(out, fill, '0');
  pad(out, zeros, '0');
  out.append(first, static_cast<size_t>(count));
  if (s.left) pad(out, fill, ' ');
}

/// The spec again as a format of one conversion, for the C library.
std::string cFormat(const Spec& s) {
  std::string f = "%";
  if (s.left) f += '-';
  if (s.zero) f += '0';
  if (s.plus) f += '+';
  if (s.space) f += ' ';
  if (s.alt) f += '#';
  if (s.width > 0) f += std::to_string(s.width);
  if (s.precision >= 0) f += "." + std::to_string(s.precision);
  if (s.is("L")) f += 'L';
  f += s.conversion;
  return f;
}

/// A floating-point number or a pointer, whose digits the C library gives.
template <typename T>
void appendByLibrary(std::string& out, const Spec& s, T value) {
  const std::string f = cFormat(s);
  char small[128];
  const int n = std::snprintf(small, sizeof small, f.c_str(), value);
  if (n < 0) return;
  if (static_cast<size_t>(n) < sizeof small) {
    out.append(small, static_cast<size_t>(n));
    return;
  }
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(n) + 1);
  std::snprintf(out.data() + at, static_cast<size_t>(n) + 1, f.c_str(), value);
  out.resize(at + static_cast<size_t>(n));
}

template <typename T>
void storeCount(va_list& ap, long long count) {
  *va_arg(ap, T*) = static_cast<T>(count);
}

}  // namespace

int formatAppend(std::string& out, const char* format, va_list args, DataMarker* data) {
  va_list ap;
  va_copy(ap, args);
  const size_t start = out.size();
  auto refuse = [&] {
    va_end(ap);
    out.resize(start);
    return -1;
  };
  const char* f = format;
  while (*f) {
    if (*f != '%') {
      const char* next = std::strchr(f, '%');
      const size_t n = next ? static_cast<size_t>(next - f) : std::strlen(f);
      out.append(f, n);
      f += n;
      continue;
    }
    const char* specStart = f++;
    Spec s;
    for (;; ++f) {
      if (*f == '-') {
        s.left = true;
      } else if (*f == '0') {
        s.zero = true;
      } else if (*f == '+') {
        s.plus = true;
      } else if (*f == ' ') {
        s.space = true;
      } else if (*f == '#') {
        s.alt = true;
      } else {
        break;
      }
    }
    if (*f == '*') {
      ++f;
      const int w = va_arg(ap, int);
      if (w < -kWidestField || w > kWidestField) return refuse();
      s.width = w < 0 ? -static_cast<long>(w) : w;
      if (w < 0) s.left = true;
    } else if (!readNumber(f, s.width)) {
      return refuse();
    }
    if (*f == '.') {
      ++f;
      if (*f == '*') {
        ++f;
        const int p = va_arg(ap, int);
        if (p > kWidestField) return refuse();
        s.precision = p < 0 ? -1 : p;  // a negative precision is none
      } else if (!readNumber(f, s.precision)) {
        return refuse();
      }
    }
    for (size_t k = 0; k < 2 && *f && std::strchr("hlLqjzt", *f); ++k) s.length[k] = *f++;
    s.conversion = *f;
    if (!s.conversion) break;  // the format ends inside a conversion
    ++f;
    const size_t fieldStart = out.size();
    bool isData = false;
    switch (s.conversion) {
      case '%':
        out += '%';
        break;
      case 'd':
      case 'i': {
        long long v;
        if (s.is("hh")) {
          v = static_cast<signed char>(va_arg(ap, int));
        } else if (s.is("h")) {
          v = static_cast<short>(va_arg(ap, int));
        } else if (s.is("l")) {
          v = va_arg(ap, long);
        } else if (s.is("ll") || s.is("q")) {
          v = va_arg(ap, long long);
        } else if (s.is("j")) {
          v = va_arg(ap, intmax_t);
        } else if (s.is("z")) {
          v = va_arg(ap, std::make_signed_t<size_t>);
        } else if (s.is("t")) {
          v = va_arg(ap, ptrdiff_t);
        } else {
          v = va_arg(ap, int);
        }
        const unsigned long long magnitude =
            v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        appendInteger(out, s, magnitude, v < 0, true);
        break;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        unsigned long long v;
        if (s.is("hh")) {
          v = static_cast<unsigned char>(va_arg(ap, unsigned));
        } else if (s.is("h")) {
          v = static_cast<unsigned short>(va_arg(ap, unsigned));
        } else if (s.is("l")) {
          v = va_arg(ap, unsigned long);
        } else if (s.is("ll") || s.is("q")) {
          v = va_arg(ap, unsigned long long);
        } else if (s.is("j")) {
          v = va_arg(ap, uintmax_t);
        } else if (s.is("z")) {
          v = va_arg(ap, size_t);
        } else if (s.is("t")) {
          v = static_cast<std::make_unsigned_t<ptrdiff_t>>(va_arg(ap, ptrdiff_t));
        } else {
          v = va_arg(ap, unsigned);
        }
        appendInteger(out, s, v, false, false);
        break;
      }
      case 'c': {
        if (s.length[0]) return refuse();  // a wide character
        const char c = static_cast<char>(va_arg(ap, int));
        appendField(out, s, &c, 1);
        isData = c != kBell;
        break;
      }
      case 's': {
        if (s.length[0]) return refuse();  // a wide text
        const char* text = va_arg(ap, const char*);
        const size_t most = s.precision < 0 ? SIZE_MAX : static_cast<size_t>(s.precision);
        if (!text) {
          // As the C library shows it.
          appendField(out, s, "(null)", most >= 6 ? 6 : 0);
          isData = true;
          break;
        }
        appendField(out, s, text, strnlen(text, most));
        isData = !isScreenCode(text);
        break;
      }
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (s.is("L")) {
          appendByLibrary(out, s, va_arg(ap, long double));
        } else {
          appendByLibrary(out, s, va_arg(ap, double));
        }
        break;
      case 'p':
        appendByLibrary(out, s, va_arg(ap, void*));
        break;
      case 'n': {
        const long long count = static_cast<long long>(out.size() - start);
        if (s.is("hh")) {
          storeCount<signed char>(ap, count);
        } else if (s.is("h")) {
          storeCount<short>(ap, count);
        } else if (s.is("l")) {
          storeCount<long>(ap, count);
        } else if (s.is("ll") || s.is("q")) {
          storeCount<long long>(ap, count);
        } else if (s.is("j")) {
          storeCount<intmax_t>(ap, count);
        } else if (s.is("z")) {
          storeCount<size_t>(ap, count);
        } else if (s.is("t")) {
          storeCount<ptrdiff_t>(ap, count);
        } else {
          storeCount<int>(ap, count);
        }
        break;
      }
      default:
        // Not a conversion: its text as written.
        out.append(specStart, static_cast<size_t>(f - specStart));
        break;
    }
    if (isData && data && out.size() > fieldStart) data->markData(fieldStart, out.size());
  }
  va_end(ap);
  const size_t n = out.size() - start;
  if (n > static_cast<size_t>(INT_MAX)) {
    out.resize(start);
    return -1;
  }
  return static_cast<int>(n);
}

std::string formatted(const char* format, ...) {
  std::string out;
  va_list args;
  va_start(args, format);
  formatAppend(out, format, args);
  va_end(args);
  return out;
}

}  // namespace platform
