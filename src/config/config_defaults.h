#pragma once
// The settings every run starts from, before the configuration file is read.

#include <cstdint>

#include "config/config_record.h"

namespace config {

/// Free memory above which the larger default limits are chosen.
constexpr uint32_t kLargeMemory = 115500;

/// Sets every setting of the record to its start-up default (the categories
/// excepted, which have their own set-up); `freeBytes` picks the limits.
void setStartupDefaults(ConfigRecord& cfg, uint32_t freeBytes);

}  // namespace config
