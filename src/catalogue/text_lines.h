#pragma once
// Reading the text lines of the files the viewer shows, which lose bit 7.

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

/// Replaces the first line feed, then the first carriage return, by the terminator.
void cutAtLineEnd(char* text);

}  // namespace catalogue
