#pragma once
// How much memory the process may still take.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

/// The smaller of the address-space limit's headroom and the memory the
/// system reports available, at most 0xFFFFFFFF. `override` (the value of
/// DRAVENTO_CORE_LEFT, a decimal byte count) replaces the estimate.
uint32_t coreLeft(const std::optional<std::string>& override);

/// The pieces of the estimate, apart for testing: `limit` and `used` in
/// bytes (limit 0: none), `meminfo` the text of /proc/meminfo.
uint32_t coreLeftFrom(uint64_t limit, uint64_t used, const std::string& meminfo);

}  // namespace platform
