#pragma once
// A byte sink with a printf that the compiler checks against its arguments.
//
// Two kinds of bytes reach a sink: the program's own (its texts, line ends
// and screen sequences) and data (names, comments, categories, paths and the
// lines of a viewed file, whatever bytes they hold). A file or the printer
// takes both as they stand; the screen shows every control byte of data as
// its code page 437 glyph, so that no data can act on the terminal.

#include <cstdarg>
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "platform/coded_format.h"
#include "platform/format.h"

namespace platform {

/// Something the programs write text to: the screen, a listing file, the printer.
class Output {
 public:
  virtual ~Output() = default;

  /// Writes all `n` bytes of the program's own or reports failure.
  virtual bool writeBytes(const char* data, size_t n) = 0;
  /// Writes `n` bytes of data; a sink that shows data in a form of its own
  /// (the screen) overrides this, every other one writes the bytes.
  virtual bool writeData(const char* data, size_t n) { return writeBytes(data, n); }
  /// True when writeData differs from writeBytes, so that printf must hand
  /// the text of its conversions to writeData.
  virtual bool keepsDataApart() const { return false; }
  /// True for a terminal that someone watches, where a line that tells how
  /// far a long run has come is worth drawing; false for files and pipes.
  virtual bool isTerminal() const { return false; }

  /// Formats like C's printf (platform/format.h) and writes the result;
  /// returns the number of bytes written, or -1 when the write failed. The
  /// format's own text and the numbers go out as the program's bytes; the
  /// text of every %s and the character of every %c are data.
  int printf(const char* format, ...) DRAVENTO_PRINTF(2, 3);
  /// The same, for a format whose arguments include the program's screen
  /// codes (platform/screen_code.h): a ScreenCode given to a %s or a %c
  /// goes out as the program's bytes. The format is checked against the
  /// arguments when the program is compiled (platform/coded_format.h).
  template <typename... Args>
  requires kHasScreenCode<Args...>
  int printfCodes(CodedFormat<std::type_identity_t<Args>...> format, const Args&... args) {
    return printfCodeArguments(format.codes(), format.text(), formatArgument(args)...);
  }
  /// `codes` marks the arguments that are screen codes (see formatAppend).
  int vprintf(const char* format, va_list args, CodeArguments codes = 0) DRAVENTO_PRINTF(2, 0);

  /// Writes a text of the program's as it stands (no formatting); -1 on failure.
  int puts(std::string_view text);
  /// Writes data as it stands (no formatting); -1 on failure.
  int putData(std::string_view data);

 private:
  /// printfCodes with its format checked and its codes as their texts.
  int printfCodeArguments(CodeArguments codes, const char* format, ...);
};

}  // namespace platform
