#include "platform/format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

namespace platform {

namespace {

/// The text a format makes, written into its target piece by piece. The
/// write position is kept here rather than in the target, so that the
/// bytes written do not make the compiler fetch it again after each one;
/// done() counts them into the target.
class Text {
 public:
  explicit Text(FormatTarget& out) : out_(out) { start(); }
  size_t size() const { return base_ + static_cast<size_t>(at_ - from_); }
  void resize(size_t n) {
    done();
    out_.truncate(n);
    start();
  }
  /// Room for `n` bytes at the write position.
  [[gnu::always_inline]] char* room(size_t n) {
    if (static_cast<size_t>(end_ - at_) < n) [[unlikely]]
      grow(n);
    return at_;
  }
  [[gnu::always_inline]] void append(const char* bytes, size_t n) {
    char* to = room(n);
    // The pieces are short: a plain loop costs less than a call.
    if (n <= 16) {
      for (size_t i = 0; i < n; ++i) to[i] = bytes[i];
    } else {
      std::memcpy(to, bytes, n);
    }
    at_ += n;
  }
  [[gnu::always_inline]] void append(size_t n, char c) {
    char* to = room(n);
    if (n <= 16) {
      for (size_t i = 0; i < n; ++i) to[i] = c;
    } else {
      std::memset(to, c, n);
    }
    at_ += n;
  }
  Text& operator+=(char c) {
    *room(1) = c;
    ++at_;
    return *this;
  }
  /// Counts what was written into the target.
  void done() {
    out_.commit(static_cast<size_t>(at_ - from_));
    start();
  }

 private:
  // Out of line, and not given the writer itself, so that the writer's
  // position can stay in a register.
  [[gnu::noinline]] static char* growTarget(FormatTarget& out, size_t written, size_t n) {
    out.commit(written);
    return out.room(n);
  }
  void grow(size_t n) {
    at_ = from_ = growTarget(out_, static_cast<size_t>(at_ - from_), n);
    base_ = out_.size();
    end_ = at_ + out_.spare();
  }
  void start() {
    base_ = out_.size();
    at_ = from_ = out_.room(0);
    end_ = at_ + out_.spare();
  }
  FormatTarget& out_;
  size_t base_ = 0;  // the target's size where from_ is
  char* from_ = nullptr;
  char* at_ = nullptr;
  char* end_ = nullptr;
};

/// Widths and precisions beyond this are refused (no field is this wide).
constexpr long kWidestField = 1L << 24;

/// The length a conversion gives its argument.
enum class Length { None, Char, Short, Long, LongLong, IntMax, Size, PtrDiff, LongDouble };

/// One conversion as the format spells it.
struct Spec {
  bool left = false, zero = false, plus = false, space = false, alt = false;
  long width = 0;
  long precision = -1;  // none
  Length length = Length::None;
  char conversion = 0;
};

/// Reads the length letters of a conversion (hh h l ll q j z t L).
Length readLength(const char*& f) {
  // Most conversions have none: told apart before the switch.
  const char c = *f;
  if (c != 'h' && c != 'l' && c != 'q' && c != 'j' && c != 'z' && c != 't' && c != 'L') {
    return Length::None;
  }
  switch (c) {
    case 'h':
      ++f;
      if (*f != 'h') return Length::Short;
      ++f;
      return Length::Char;
    case 'l':
      ++f;
      if (*f != 'l') return Length::Long;
      ++f;
      return Length::LongLong;
    case 'q':
      ++f;
      return Length::LongLong;
    case 'j':
      ++f;
      return Length::IntMax;
    case 'z':
      ++f;
      return Length::Size;
    case 't':
      ++f;
      return Length::PtrDiff;
    case 'L':
      ++f;
      return Length::LongDouble;
    default:
      return Length::None;
  }
}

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

/// The length of `text`, but no more than `most`: the first bytes looked at
/// one by one (the texts here are mostly names of a few letters), the rest
/// of a long one by the library.
size_t textLength(const char* text, size_t most) {
  constexpr size_t kLooked = 16;
  const size_t first = most < kLooked ? most : kLooked;
  for (size_t i = 0; i < first; ++i) {
    if (!text[i]) return i;
  }
  return first == most ? most : first + strnlen(text + first, most - first);
}

[[gnu::always_inline]] inline void pad(Text& out, long n, char c) {
  if (n > 0) out.append(static_cast<size_t>(n), c);
}

/// A field of `text` in the spec's width, blank-filled.
[[gnu::always_inline]] inline void appendField(Text& out, const Spec& s, const char* text,
                                               size_t n) {
  const long fill = s.width - static_cast<long>(n);
  if (!s.left) pad(out, fill, ' ');
  out.append(text, n);
  if (s.left) pad(out, fill, ' ');
}

/// Writes the decimal digits of `v` so that they end just before `last`;
/// returns where they begin. Two digits a step.
char* decimal(unsigned long long v, char* last) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* first = last;
  while (v >= 100) {
    const auto pair = static_cast<unsigned>(v % 100) * 2;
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

/// An integer as C prints it: sign or prefix, the precision's zeros, the
/// digits, in the width.
[[gnu::always_inline]] inline void appendInteger(Text& out, const Spec& s,
                                                 unsigned long long magnitude, bool negative,
                                                 bool isSigned) {
  const int base = s.conversion == 'o' ? 8 : (s.conversion == 'x' || s.conversion == 'X') ? 16 : 10;
  char digits[72];
  char* first = digits;
  char* last = digits;
  if (s.precision == 0 && magnitude == 0) {
    // No digits at all.
  } else if (base == 10) {
    last = digits + sizeof digits;
    first = decimal(magnitude, last);
  } else {
    last = std::to_chars(digits, digits + sizeof digits, magnitude, base).ptr;
    if (s.conversion == 'X') {
      for (char* d = first; d < last; ++d) *d = static_cast<char>(std::toupper(*d));
    }
  }
  long count = last - first;
  long zeros = s.precision > count ? s.precision - count : 0;
  // %#o begins with a 0 however the number reads.
  if (s.alt && base == 8 && zeros == 0 && (count == 0 || *first != '0')) zeros = 1;
  char prefix[2] = {0, 0};
  long prefixLength = 0;
  if (isSigned) {
    if (negative || s.plus || s.space) prefix[prefixLength++] = negative ? '-' : s.plus ? '+' : ' ';
  } else if (s.alt && base == 16 && count > 0 && !(count == 1 && *first == '0')) {
    prefix[prefixLength++] = '0';
    prefix[prefixLength++] = s.conversion;
  }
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
  if (s.length == Length::LongDouble) f += 'L';
  f += s.conversion;
  return f;
}

/// A floating-point number or a pointer as the C library writes it.
template <typename T>
std::string byLibrary(const Spec& s, T value) {
  const std::string f = cFormat(s);
  char small[128];
  const int n = std::snprintf(small, sizeof small, f.c_str(), value);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), f.c_str(), value);
  big.resize(static_cast<size_t>(n));
  return big;
}

template <typename T>
void storeCount(T* to, long long count) {
  *to = static_cast<T>(count);
}

}  // namespace

int formatAppend(FormatTarget& target, const char* format, va_list ap, DataMarker* data,
                 CodeArguments codes) {
  Text out(target);
  const size_t start = out.size();
  auto refuse = [&] {
    out.resize(start);
    out.done();
    return -1;
  };
  size_t argument = 0;  // the place of the next argument among them all
  auto isCode = [&] { return argument < 64 && ((codes >> argument) & 1) != 0; };
  const char* f = format;
  std::string library;  // what the C library wrote of a conversion
  while (*f) {
    if (*f != '%') {
      // The format's own text runs are short: copied byte by byte as
      // they are looked at.
      do {
        out += *f++;
      } while (*f && *f != '%');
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
      ++argument;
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
        ++argument;
        if (p > kWidestField) return refuse();
        s.precision = p < 0 ? -1 : p;  // a negative precision is none
      } else if (!readNumber(f, s.precision)) {
        return refuse();
      }
    }
    s.length = readLength(f);
    s.conversion = *f;
    if (!s.conversion) break;  // the format ends inside a conversion
    ++f;
    const size_t fieldStart = out.size();
    bool isData = false;
    const bool code = isCode();
    if (s.conversion != '%' && std::strchr("diouxXcspnfFeEgGaA", s.conversion)) ++argument;
    switch (s.conversion) {
      case '%':
        out += '%';
        break;
      case 'd':
      case 'i': {
        long long v;
        switch (s.length) {
          case Length::Char:
            v = static_cast<signed char>(va_arg(ap, int));
            break;
          case Length::Short:
            v = static_cast<short>(va_arg(ap, int));
            break;
          case Length::Long:
            v = va_arg(ap, long);
            break;
          case Length::LongLong:
            v = va_arg(ap, long long);
            break;
          case Length::IntMax:
            v = va_arg(ap, intmax_t);
            break;
          case Length::Size:
            v = va_arg(ap, std::make_signed_t<size_t>);
            break;
          case Length::PtrDiff:
            v = va_arg(ap, ptrdiff_t);
            break;
          default:
            v = va_arg(ap, int);
            break;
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
        switch (s.length) {
          case Length::Char:
            v = static_cast<unsigned char>(va_arg(ap, unsigned));
            break;
          case Length::Short:
            v = static_cast<unsigned short>(va_arg(ap, unsigned));
            break;
          case Length::Long:
            v = va_arg(ap, unsigned long);
            break;
          case Length::LongLong:
            v = va_arg(ap, unsigned long long);
            break;
          case Length::IntMax:
            v = va_arg(ap, uintmax_t);
            break;
          case Length::Size:
            v = va_arg(ap, size_t);
            break;
          case Length::PtrDiff:
            v = static_cast<std::make_unsigned_t<ptrdiff_t>>(va_arg(ap, ptrdiff_t));
            break;
          default:
            v = va_arg(ap, unsigned);
            break;
        }
        appendInteger(out, s, v, false, false);
        break;
      }
      case 'c': {
        if (s.length != Length::None) return refuse();  // a wide character
        const char c = code ? *va_arg(ap, const char*) : static_cast<char>(va_arg(ap, int));
        appendField(out, s, &c, 1);
        isData = data && !code;
        break;
      }
      case 's': {
        if (s.length != Length::None) return refuse();  // a wide text
        const char* text = va_arg(ap, const char*);
        const size_t most = s.precision < 0 ? SIZE_MAX : static_cast<size_t>(s.precision);
        if (!text) {
          // As the C library shows it.
          appendField(out, s, "(null)", most >= 6 ? 6 : 0);
          isData = true;
          break;
        }
        appendField(out, s, text, textLength(text, most));
        isData = data && !code;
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
        library = s.length == Length::LongDouble ? byLibrary(s, va_arg(ap, long double))
                                                 : byLibrary(s, va_arg(ap, double));
        out.append(library.data(), library.size());
        break;
      case 'p':
        library = byLibrary(s, va_arg(ap, void*));
        out.append(library.data(), library.size());
        break;
      case 'n': {
        const long long count = static_cast<long long>(out.size() - start);
        switch (s.length) {
          case Length::Char:
            storeCount(va_arg(ap, signed char*), count);
            break;
          case Length::Short:
            storeCount(va_arg(ap, short*), count);
            break;
          case Length::Long:
            storeCount(va_arg(ap, long*), count);
            break;
          case Length::LongLong:
            storeCount(va_arg(ap, long long*), count);
            break;
          case Length::IntMax:
            storeCount(va_arg(ap, intmax_t*), count);
            break;
          case Length::Size:
            storeCount(va_arg(ap, size_t*), count);
            break;
          case Length::PtrDiff:
            storeCount(va_arg(ap, ptrdiff_t*), count);
            break;
          default:
            storeCount(va_arg(ap, int*), count);
            break;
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
  const size_t n = out.size() - start;
  if (n > static_cast<size_t>(INT_MAX)) {
    out.resize(start);
    out.done();
    return -1;
  }
  out.done();
  return static_cast<int>(n);
}

char* FormatBuffer::grow(size_t n) {
  const size_t room = std::max(2 * capacity_, size_ + n);
  std::unique_ptr<char[]> bigger(new char[room]);
  std::memcpy(bigger.get(), data_, size_);
  outside_ = std::move(bigger);
  data_ = outside_.get();
  capacity_ = room;
  return data_ + size_;
}

int formatAppend(std::string& out, const char* format, va_list args, DataMarker* data,
                 CodeArguments codes) {
  FormatBuffer text;
  const size_t start = out.size();
  // Marks of data counted from the start of the string.
  struct Shifted : DataMarker {
    DataMarker* to;
    size_t by;
    void markData(size_t s, size_t e) override { to->markData(s + by, e + by); }
  } shifted;
  shifted.to = data;
  shifted.by = start;
  const int n = formatAppend(text, format, args, data ? &shifted : nullptr, codes);
  if (n > 0) out.append(text.data(), text.size());
  return n;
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
