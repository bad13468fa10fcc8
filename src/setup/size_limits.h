#pragma once
// The three size limits of the catalogue tables and how a change reaches them.

#include <cstdint>

#include "config/config_record.h"

namespace program {
struct Program;
}  // namespace program

namespace config {

/// The highest value each size limit may take.
constexpr uint16_t kMaxTableSize = 16379;

/// Capacities of the file, volume and subdirectory tables.
struct SizeLimits {
  uint16_t files = 0;
  uint16_t disks = 0;
  uint16_t subdirs = 0;
  bool operator==(const SizeLimits&) const = default;
};

/// The limits the record holds now.
SizeLimits currentLimits(const ConfigRecord& cfg);

/// Brings the tables to the record's limits when they differ from `old`.
/// With disks in the catalogue the user is asked first; a refusal puts the
/// old limits back. No memory for the tables ends the program.
void applyLimits(program::Program& p, const SizeLimits& old);

}  // namespace config
