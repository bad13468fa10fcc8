#pragma once
// The settings every run starts from, before the configuration file is read.

#include <array>
#include <cstdint>

#include "config/config_record.h"

namespace config {

/// Free memory above which the larger default limits are chosen.
constexpr uint32_t kLargeMemory = 115500;

/// Highest attribute index, highest colour number.
constexpr int16_t kMaxAttribute = 4;
constexpr int16_t kMaxColor = 7;

/// The start-up colours of Normal text, Highlights and Status info.
constexpr std::array<int16_t, 3> kDefaultColorAttr{0, 1, 4};
constexpr std::array<int16_t, 3> kDefaultColorFore{7, 7, 0};
constexpr std::array<int16_t, 3> kDefaultColorBack{0, 0, 7};

/// Sets every setting of the record to its start-up default (the categories
/// excepted, which have their own set-up); `freeBytes` picks the limits.
void setStartupDefaults(ConfigRecord& cfg, uint32_t freeBytes);

}  // namespace config
