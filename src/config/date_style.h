#pragma once
// The three date styles of listings and the order of date parts each gives.

#include <cstdint>

#include "config/config_record.h"

namespace config {

/// The text of each date style, 0 to 2.
extern const char* const kDateStyleNames[3];

/// Sets `dateStyle` (0 to 2) and the matching `dateOrder`.
void setDateStyle(ConfigRecord& cfg, int16_t style);

}  // namespace config
