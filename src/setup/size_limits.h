#pragma once
// The three size limits of the catalogue tables and how a change reaches them.

#include <cstdint>

#include "catalogue/table_limits.h"
#include "config/config_record.h"

namespace program {
struct Program;
}  // namespace program

namespace setup {

/// The highest value each size limit may take in the dialogue.
constexpr uint16_t kMaxTableSize = catalogue::kMostTypedLimit;
/// The lowest subdirectory limit: the table always holds entry 0 "Root".
constexpr uint16_t kMinSubdirs = 1;

/// Capacities of the file, volume and subdirectory tables.
struct SizeLimits {
  uint16_t files = 0;
  uint16_t disks = 0;
  uint16_t subdirs = 0;
  bool operator==(const SizeLimits&) const = default;
};

/// A typed or stored size limit brought into the range the tables take:
/// above kMaxTableSize (or negative, which is above it as a 16-bit value)
/// it is kMaxTableSize, below `lowest` it is `lowest`. The number itself is
/// judged, never its low 16 bits, so 65536 does not become 0.
uint16_t tableLimit(long value, uint16_t lowest);

/// The most disks a catalogue can hold: a file's volume index keeps bit 15
/// to mark an archive member.
constexpr uint16_t kMaxStoredDisks = catalogue::kMostStoredDisks;

/// Brings the record's three limits into the range the catalogue can hold,
/// so that every catalogue the tables can hold is one the file format can
/// hold and load back: the subdirectory table always has room for the root,
/// and no disk gets an index with bit 15 set. Limits larger than a typed
/// answer may give (a configuration file made for a large collection) are
/// kept.
void keepLimitsInRange(config::ConfigRecord& cfg);

/// The limits the record holds now.
SizeLimits currentLimits(const config::ConfigRecord& cfg);

/// Brings the tables to the record's limits when they differ from `old`.
/// With disks in the catalogue the user is asked first; a refusal puts the
/// old limits back. No memory for the tables ends the program.
void applyLimits(program::Program& p, const SizeLimits& old);

}  // namespace setup
