#pragma once
// A byte sink with a printf that the compiler checks against its arguments.

#include <cstdarg>
#include <cstddef>
#include <string_view>

#define DRAVENTO_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))

namespace platform {

/// Something the programs write text to: the screen, a listing file, the printer.
class Output {
 public:
  virtual ~Output() = default;

  /// Writes all `n` bytes or reports failure.
  virtual bool writeBytes(const char* data, size_t n) = 0;

  /// Formats like C's printf and writes the result; returns the number of
  /// bytes written, or -1 when the write failed.
  int printf(const char* format, ...) DRAVENTO_PRINTF(2, 3);
  int vprintf(const char* format, va_list args) DRAVENTO_PRINTF(2, 0);

  /// Writes a text as it stands (no formatting); -1 on failure.
  int puts(std::string_view text);
};

}  // namespace platform
