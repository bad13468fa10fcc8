#pragma once
// Line input, yes/no and number questions, pauses and the screen writer
// that every dialogue of the three programs uses.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "console/screen_style.h"
#include "platform/platform.h"
#include "platform/screen_code.h"

namespace console {

/// What Enter answers at a yes/no question, shown under the cursor.
enum class DefaultAnswer { No, Yes, None };

/// The default that keeps a setting as it is.
inline DefaultAnswer defaultAnswerFor(bool yes) {
  return yes ? DefaultAnswer::Yes : DefaultAnswer::No;
}

/// Letter number (1 = A) of an Alt+letter scan code, or 0.
int altLetter(int scanCode);

/// The console: screen output and the keyboard routines.
class Console {
 public:
  explicit Console(platform::Platform& os);

  platform::Platform& os() { return os_; }
  /// Formats to the screen.
  int printf(const char* format, ...) DRAVENTO_PRINTF(2, 3);
  /// Formats to the screen, the screen codes among the arguments as the
  /// program's own (see Output::printfCodes).
  template <typename... Args>
  requires platform::kHasScreenCode<Args...>
  int printfCodes(platform::CodedFormat<std::type_identity_t<Args>...> format,
                  const Args&... args) {
    return os_.screen().printfCodes<Args...>(format, args...);
  }
  /// Writes a text of the program's to the screen as it stands.
  int puts(std::string_view text) { return os_.screen().puts(text); }
  platform::Output& screen() { return os_.screen(); }

  /// The style and categories the routines use; both may be left unset, and
  /// are then blank strings and no categories.
  void setStyle(const ScreenStyle* style) { style_ = style; }
  void setCategories(const CategoryTable* categories) { categories_ = categories; }
  /// The colour strings, as screen codes.
  platform::ScreenCode sgrNormal() const { return code(style_ ? style_->sgrNormal : ""); }
  platform::ScreenCode sgrHighlight() const { return code(style_ ? style_->sgrHighlight : ""); }
  platform::ScreenCode sgrStatus() const { return code(style_ ? style_->sgrStatus : ""); }
  /// The predefined category of letter number 1..26, or "" when none.
  const char* category(int letter) const;

  /// Set by readInputLine when the user pressed ESC.
  bool inputAborted = false;
  /// When set, readInputLine takes the end of the keyboard input (piped keys all
  /// read) as an empty line, dropping a line that was not ended; otherwise
  /// the end of the input ends the program.
  bool endOfInputIsEmptyLine = false;

  /// Reads a line of at most maxlen - 1 characters; none for an empty line
  /// or ESC (then inputAborted is set).
  std::optional<std::string> readInputLine(uint16_t maxlen, bool upcase);
  /// True for Y, false for N; Enter gives `def` unless it is None.
  bool askYesNo(DefaultAnswer def);
  /// A decimal number, or `def` for an empty line or ESC.
  long askNumber(long def);
  void sayWhat();
  /// Free memory below which the programs warn, in bytes.
  static constexpr uint32_t kLowCore = 4096;
  /// The free memory when it is below kLowCore, else none.
  std::optional<uint32_t> lowCore();
  /// When memory is low: "Warning, only N bytes of core left", highlighted,
  /// on a line of its own.
  void warnIfLowCore();
  void waitMenuKey();
  void waitPrinterReady();
  /// Prints "\nABORT:- " and the message on the error stream and ends the
  /// program with status 32767.
  [[noreturn]] void fatalStop(const char* format, ...) DRAVENTO_PRINTF(2, 3);

 private:
  void pause(const char* prompt);
  static platform::ScreenCode code(std::string_view text) { return platform::ScreenCode(text); }
  platform::Platform& os_;
  const ScreenStyle* style_ = nullptr;
  const CategoryTable* categories_ = nullptr;
};

}  // namespace console
