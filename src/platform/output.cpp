/*
 * Formats text and hands it to a sink through writeBytes and writeData. A sink that does not keep
 * data apart gets the whole text in one write, made by quickFormat or, failing that, by vsnprintf.
 * For a sink that does, vprintfApart walks the format: literal text and numbers gather for
 * writeBytes, while the text of %s and %c goes to writeData unless it is a screen code or the
 * bell. The printf family returns the byte count, or -1 when formatting the whole text or a write
 * fails.
 */
#include "platform/output.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/quick_format.h"
#include "platform/screen_code.h"

namespace platform {

namespace {

/// Appends what one conversion `spec` (a complete "%...x" without '*')
/// makes of `value`.
template <typename T>
void appendFormatted(std::string& out, const std::string& spec, T value) {
  char small[128];
  int n = std::snprintf(small, sizeof small, spec.c_str(), value);
  if (n < 0) return;
  // The count leaves out the closing zero, so 127 characters fit into the 128 bytes and 128 need
  // the larger buffer.
  if (static_cast<size_t>(n) < sizeof small) {
    out.append(small, static_cast<size_t>(n));
    return;
  }
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::snprintf(big.data(), big.size(), spec.c_str(), value);
  out.append(big.data(), static_cast<size_t>(n));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int Output::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vprintf(format, args);
  va_end(args);
  return n;
}

int Output::vprintf(const char* format, va_list args) {
  if (keepsDataApart()) return vprintfApart(format, args);
  char small[512];
  va_list copy;
  // Formatting uses up a va_list, so each attempt gets a copy and `args` stays fresh for the last
  // one.
  va_copy(copy, args);
  int n = quickFormat(small, sizeof small, format, copy);
  va_end(copy);
  // A negative count means quickFormat gave no result; nothing has been written yet, so vsnprintf
  // can start over.
  if (n >= 0) return writeBytes(small, static_cast<size_t>(n)) ? n : -1;
  va_copy(copy, args);
  n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return -1;
  if (static_cast<size_t>(n) < sizeof small) {
    return writeBytes(small, static_cast<size_t>(n)) ? n : -1;
  }
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, args);
  return writeBytes(big.data(), static_cast<size_t>(n)) ? n : -1;
}

// Walks the format one conversion at a time: the program's text gathers in
// `own` and goes out whole before each piece of data, so that a sequence
// the format spells out reaches the sink in one write.
int Output::vprintfApart(const char* format, va_list args) {
  va_list ap;
  va_copy(ap, args);
  std::string own;
  std::string piece;
  size_t total = 0;
  bool ok = true;
  auto sendOwn = [&] {
    if (own.empty()) return;
    // The write stands before `ok` so that it is still tried after an earlier failure, while one
    // failure is enough to make the final result -1.
    ok = writeBytes(own.data(), own.size()) && ok;
    total += own.size();
    own.clear();
  };
  auto sendData = [&] {
    // The gathered text goes first to keep the bytes in format order.
    sendOwn();
    ok = writeData(piece.data(), piece.size()) && ok;
    total += piece.size();
  };

  const char* f = format;
  while (*f) {
    if (*f != '%') {
      const char* next = std::strchr(f, '%');
      size_t n = next ? static_cast<size_t>(next - f) : std::strlen(f);
      own.append(f, n);
      f += n;
      continue;
    }
    ++f;
    if (*f == '%') {
      own += '%';
      ++f;
      continue;
    }
    // The conversion is rebuilt with each '*' replaced by its number, because appendFormatted
    // passes on a single value.
    std::string spec = "%";
    while (*f && std::strchr("-+ #0'", *f)) spec += *f++;
    if (*f == '*') {
      ++f;
      // A negative width turns into the left-align flag, as C asks: -5 makes "%-5s".
      spec += std::to_string(va_arg(ap, int));
    } else {
      while (isDigit(*f)) spec += *f++;
    }
    if (*f == '.') {
      ++f;
      if (*f == '*') {
        ++f;
        int precision = va_arg(ap, int);
        if (precision >= 0) spec += "." + std::to_string(precision);  // negative: none
      } else {
        spec += '.';
        while (isDigit(*f)) spec += *f++;
      }
    }
    std::string length;
    while (*f && std::strchr("hlLqjzt", *f)) length += *f++;
    const char conversion = *f;
    if (conversion == '\0') break;
    ++f;
    spec += length;
    spec += conversion;
    piece.clear();
    switch (conversion) {
      case 'd':
      case 'i':
        // va_arg must name the type that was passed. Values for h and hh arrive promoted to int
        // and take the last branch; the letters kept in `spec` make snprintf narrow them, so %hhd
        // of 257 prints 1.
        if (length == "l")
          appendFormatted(piece, spec, va_arg(ap, long));
        else if (length == "ll" || length == "q")
          appendFormatted(piece, spec, va_arg(ap, long long));
        else if (length == "j")
          appendFormatted(piece, spec, va_arg(ap, intmax_t));
        else if (length == "z")
          appendFormatted(piece, spec, va_arg(ap, std::make_signed_t<size_t>));
        else if (length == "t")
          appendFormatted(piece, spec, va_arg(ap, ptrdiff_t));
        else
          appendFormatted(piece, spec, va_arg(ap, int));
        own += piece;
        break;
      case 'u':
      case 'o':
      case 'x':
      case 'X':
        if (length == "l")
          appendFormatted(piece, spec, va_arg(ap, unsigned long));
        else if (length == "ll" || length == "q")
          appendFormatted(piece, spec, va_arg(ap, unsigned long long));
        else if (length == "j")
          appendFormatted(piece, spec, va_arg(ap, uintmax_t));
        else if (length == "z")
          appendFormatted(piece, spec, va_arg(ap, size_t));
        else if (length == "t")
          appendFormatted(piece, spec, va_arg(ap, ptrdiff_t));
        else
          appendFormatted(piece, spec, va_arg(ap, unsigned));
        own += piece;
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (length == "L")
          appendFormatted(piece, spec, va_arg(ap, long double));
        else
          appendFormatted(piece, spec, va_arg(ap, double));
        own += piece;
        break;
      case 'p':
        appendFormatted(piece, spec, va_arg(ap, void*));
        own += piece;
        break;
      case 'c': {
        const int c = va_arg(ap, int);
        appendFormatted(piece, spec, c);
        // The argument is tested rather than the piece, which may carry padding. Only the low byte
        // counts, as that is what %c prints.
        if ((c & 0xFF) == kBell) {
          own += piece;
        } else {
          sendData();
        }
        break;
      }
      case 's': {
        const char* text = va_arg(ap, const char*);
        appendFormatted(piece, spec, text);
        // The original pointer is tested, since a screen code is known by its address and not by
        // its bytes; the formatted piece would never be recognised. A null pointer skips the test
        // and goes out as data.
        if (text && isScreenCode(text)) {
          own += piece;
        } else {
          sendData();
        }
        break;
      }
      // The argument is still taken so that later conversions read their own, but nothing is
      // stored through it.
      case 'n':
        (void)va_arg(ap, void*);  // counts nothing here
        break;
      default:
        own += spec;  // not a conversion: its text as written
        break;
    }
  }
  va_end(ap);
  // Sends the text after the last piece of data, or the whole result when there was none.
  sendOwn();
  return ok ? static_cast<int>(total) : -1;
}

int Output::puts(std::string_view text) {
  return writeBytes(text.data(), text.size()) ? static_cast<int>(text.size()) : -1;
}

// The length comes from the view, so zero bytes inside the data are passed on, where %s would stop
// at the first.
int Output::putData(std::string_view data) {
  return writeData(data.data(), data.size()) ? static_cast<int>(data.size()) : -1;
}

}  // namespace platform
