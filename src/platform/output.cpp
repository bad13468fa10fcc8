#include "platform/output.h"

#include <cstdio>
#include <vector>

#include "platform/quick_format.h"

namespace platform {

int Output::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vprintf(format, args);
  va_end(args);
  return n;
}

int Output::vprintf(const char* format, va_list args) {
  char small[512];
  va_list copy;
  va_copy(copy, args);
  int n = quickFormat(small, sizeof small, format, copy);
  va_end(copy);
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

int Output::puts(std::string_view text) {
  return writeBytes(text.data(), text.size()) ? static_cast<int>(text.size()) : -1;
}

}  // namespace platform
