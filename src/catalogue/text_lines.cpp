/*
 * Reads lines byte by byte into the caller's buffer and trims line ends in place.
 */
#include "catalogue/text_lines.h"

#include <cstring>

namespace catalogue {

bool readLine(char* buffer, uint16_t max, platform::File& in) {
  size_t length = 0;
  return readLine(buffer, max, in, length);
}

bool readLine(char* buffer, uint16_t max, platform::File& in, size_t& length) {
  length = 0;
  if (max == 0) return false;
  uint16_t n = 0;
  while (n < max) {
    int c = in.getByte();
    if (c < 0) {
      buffer[n] = '\0';
      length = n;
      return false;
    }
    // Must follow the end-of-file test, as -1 would become 0x7F; a byte 0x8A becomes a line feed
    // here and ends the line.
    c &= 0x7F;
    if (c == '\n') {
      buffer[n] = '\0';
      length = n;
      return true;
    }
    buffer[n++] = static_cast<char>(c);
  }
  // The last byte stored gives way to the terminator.
  buffer[max - 1] = '\0';
  length = max - 1u;
  return true;
}

void cutAtLineEnd(char* text) {
  if (char* lf = std::strchr(text, '\n')) *lf = '\0';
  if (char* cr = std::strchr(text, '\r')) *cr = '\0';
}

}  // namespace catalogue
