#pragma once
// A fast path of printf for the plain conversions the listings use by the
// thousand (names, sizes, dates), with vsnprintf doing everything else.

#include <cstdarg>
#include <cstddef>

namespace platform {

/// Formats `format` with `args` into `out` (room for `size` bytes, the
/// terminator included) as vsnprintf would, when every conversion is %%,
/// or %s, %c, %d, %i or %u with the flag - (and 0 for the numbers), a width
/// (digits or *), for %s a precision (.digits or .*), and for the numbers
/// the length l or h. Returns the length written, or -1 when the format
/// holds anything else or the text does not fit: vsnprintf must then do it
/// (with a fresh copy of the arguments).
int quickFormat(char* out, size_t size, const char* format, va_list args);

}  // namespace platform
