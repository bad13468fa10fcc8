#pragma once
// Reading a file-name pattern such as *.COM or READ.ME from the keyboard.

#include <string>

#include "console/console.h"

namespace selection {

/// Reads one pattern (at most 12 characters, upper-cased) and splits it into
/// a name pattern of at most 8 and an extension pattern of at most 3
/// characters, each ending right after its first "*". False for an empty
/// line or ESC (nothing is changed then).
bool askFilePattern(console::Console& con, std::string& namePattern, std::string& extPattern);

/// The splitting of askFilePattern on a given text.
void splitFilePattern(const std::string& line, std::string& namePattern, std::string& extPattern);

}  // namespace selection
