#pragma once
// The three date styles of listings and the order of date parts each gives.

#include <array>
#include <cstdint>

#include "config/config_record.h"

namespace config {

/// The text of each date style, 0 to 2.
extern const char* const kDateStyleNames[3];

/// Sets `dateStyle` (0 to 2) and the matching `dateOrder`.
void setDateStyle(ConfigRecord& cfg, int16_t style);

/// The day, month and two-digit year of a packed DOS date in the print order
/// `dateOrder`.
std::array<uint16_t, 3> dateInPrintOrder(uint16_t date, const std::array<DatePart, 3>& dateOrder);

}  // namespace config
