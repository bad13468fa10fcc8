/*
 * Turns one typed line into the two patterns that criterion 1 holds against a file's name and
 * extension. The outputs are written only once a line has come back.
 */
#include "selection/file_pattern.h"

namespace selection {

namespace {
// Keeps at most `width` characters, ending at a dot or right after a star.
std::string patternPart(const std::string& text, size_t width, bool stopAtDot) {
  std::string out;
  for (size_t i = 0; i < text.size() && i < width; ++i) {
    char c = text[i];
    if (stopAtDot && c == '.') break;
    out += c;
    if (c == '*') break;
  }
  return out;
}
}  // namespace

void splitFilePattern(const std::string& line, std::string& namePattern, std::string& extPattern) {
  namePattern = patternPart(line, 8, true);
  // The first dot divides the line: "READ.ME" gives "READ" and "ME", while "README" gives an empty
  // extension pattern.
  size_t dot = line.find('.');
  extPattern = dot == std::string::npos ? "" : patternPart(line.substr(dot + 1), 3, false);
}

bool askFilePattern(console::Console& con, std::string& namePattern, std::string& extPattern) {
  std::optional<std::string> line = con.readInputLine(13, true);
  if (!line) return false;
  splitFilePattern(*line, namePattern, extPattern);
  return true;
}

}  // namespace selection
