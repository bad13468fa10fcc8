#pragma once
// The month names of listing headers.

#include <cstdint>

namespace reports {

/// "January".."December" for 1..12; "illegal month" for 0 and above 12.
const char* monthName(uint16_t month);

}  // namespace reports
