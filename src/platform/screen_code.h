#pragma once
// The program's own control texts that it hands to printf through a %s (a
// colour, erase to the end of the line, a form feed before a page header).
// printf treats the text of a %s as data unless it is one of these, so
// they are made known here: by the constants below or by screenCode().

#include <string_view>

namespace platform {

/// The bell, which messages that need attention start with; printf passes
/// it through a %c as the program's own.
inline constexpr char kBell = 7;
/// Erase from the cursor to the end of the line.
inline constexpr char kEraseLine[] = "\x1b[K";
/// Clear the screen, cursor to the top left.
inline constexpr char kClearScreen[] = "\x1b[H\x1b[2J";

/// A lasting copy of `text`, known to printf as the program's own; the same
/// text always gives the same copy.
const char* screenCode(std::string_view text);

/// True for the two constants above and for every text that screenCode() gave.
bool isScreenCode(const char* text);

/// Whether the echo of a typed key acts on the screen as on DOS (Enter
/// returns to the start of the line, Backspace steps back); every other key
/// is echoed as data, so that a typed Esc cannot begin a sequence.
inline bool echoActs(char key) { return key == '\r' || key == '\b'; }

}  // namespace platform
