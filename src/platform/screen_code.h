#pragma once
// The program's own control texts for the screen (a colour, erase to the
// end of the line, a form feed before a page header, the bell) are a type
// of their own: a ScreenCode given to a printf that takes codes
// (Output::printfCodes) in place of a %s (or, for one byte, a %c) goes out
// as the program's bytes. A text given as a const char* is always data.

#include <string>
#include <string_view>

namespace platform {

class ScreenCode {
 public:
  explicit ScreenCode(std::string_view text) : text_(text) {}
  // Not copied, so that a ScreenCode given to a printf that takes no codes
  // (through its ...) does not compile.
  ScreenCode(const ScreenCode&) = delete;
  ScreenCode& operator=(const ScreenCode&) = delete;
  ScreenCode(ScreenCode&&) = default;
  ScreenCode& operator=(ScreenCode&&) = default;
  const std::string& text() const { return text_; }
  const char* c_str() const { return text_.c_str(); }
  /// The text, written as it stands (Output::puts).
  operator std::string_view() const { return text_; }

 private:
  std::string text_;
};

/// The bell, which messages that need attention start with (through a %c).
inline const ScreenCode kBell{"\a"};
/// Erase from the cursor to the end of the line.
inline const ScreenCode kEraseLine{"\x1b[K"};
/// Clear the screen, cursor to the top left.
inline const ScreenCode kClearScreen{"\x1b[H\x1b[2J"};

/// Whether the echo of a typed key acts on the screen as on DOS (Enter
/// returns to the start of the line, Backspace steps back); every other key
/// is echoed as data, so that a typed Esc cannot begin a sequence.
inline bool echoActs(char key) { return key == '\r' || key == '\b'; }

}  // namespace platform
