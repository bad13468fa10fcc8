#pragma once
// The escape strings of the three message types and the Alt-key categories,
// as the console routines read them.

#include <array>

namespace console {

/// Escape strings for Normal text, Highlights and Status info.
struct ScreenStyle {
  char sgrNormal[13] = "\x1b[0;0;37;40m";
  char sgrHighlight[13] = "\x1b[0;1;37;40m";
  char sgrStatus[13] = "\x1b[0;7;30;47m";
};

/// The 26 predefined categories, Alt+A to Alt+Z; an empty text is none.
using CategoryTable = std::array<std::array<char, 23>, 26>;

}  // namespace console
