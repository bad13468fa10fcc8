#pragma once
// Reading and writing text lines: those of the configuration file, which
// keep every byte, and those of the files the viewer shows, which lose bit 7.

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace catalogue {

/// Reads one line of at most `max` - 1 characters into `buffer` (bit 7 of
/// every byte cleared, the line feed replaced by the terminator). Returns
/// false at end of file, leaving what was read terminated in the buffer.
/// A longer line is cut and its rest left for the next read.
bool readLine(char* buffer, uint16_t max, platform::File& in);
/// As above, and `length` is the number of bytes stored before the
/// terminator, zero bytes of the line among them.
bool readLine(char* buffer, uint16_t max, platform::File& in, size_t& length);

/// As readLine, with every byte kept as it is, all eight bits: the text
/// lines of the configuration file, which give back what was written.
bool readStoredLine(char* buffer, uint16_t max, platform::File& in);

/// Writes the text and one line feed; false on a write error.
bool writeLine(const char* text, platform::File& out);

/// Replaces the first line feed, then the first carriage return, by the terminator.
void cutAtLineEnd(char* text);

}  // namespace catalogue
