#pragma once
// How large the catalogue tables can be made, and what G says when a file
// needs larger ones than the configuration gives.

#include <cstdint>
#include <string>

#include "catalogue/catalogue_format.h"

namespace catalogue {

/// The most files or subdirectories a catalogue file can count: 0xFFFF
/// marks a bad count.
constexpr uint16_t kMostStoredCount = kBadCount - 1;
/// The most disks: a file's volume index keeps bit 15 to mark an archive
/// member.
constexpr uint16_t kMostStoredDisks = 0x7FFF;
/// The most a size limit typed in the configuration dialogue can be; a
/// configuration file may hold larger ones, up to the stored maxima.
constexpr uint16_t kMostTypedLimit = 16379;

/// The tables a catalogue of `counts` needs, as limits (a subdirectory
/// table always holds the root); each at most the stored maximum.
struct NeededLimits {
  uint16_t files = 0;
  uint16_t disks = 0;
  uint16_t subdirs = 1;
};
NeededLimits limitsFor(const CatalogueCounts& counts);

/// The line that follows "Configuration info must be changed to read this
/// database.": the limits the file needs and where they are set (the
/// configuration dialogue up to kMostTypedLimit, the configuration file up
/// to the stored maxima), or that no limits can hold it.
std::string limitsNeededLine(const CatalogueCounts& counts);

}  // namespace catalogue
