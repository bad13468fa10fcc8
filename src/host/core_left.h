#pragma once
// How much memory the process may still take.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace host {

/// The smaller of the address-space limit's headroom and the memory the
/// system reports available, at most 0xFFFFFFFF. `override` (the value of
/// DRAVENTO_CORE_LEFT, a decimal byte count) replaces the estimate. The
/// estimate is measured afresh at most every `CoreLeftCache::kFreshFor`.
uint32_t coreLeft(const std::optional<std::string>& override);
/// The same, with the variable's value as it stands (nullptr when unset):
/// the scans ask after every file, so this form copies nothing.
uint32_t coreLeft(const char* override);

/// The pieces of the estimate, apart for testing: `limit` and `used` in
/// bytes (limit 0: none), `meminfo` the text of /proc/meminfo.
uint32_t coreLeftFrom(uint64_t limit, uint64_t used, const std::string& meminfo);

/// The last measured estimate, kept for a short while: the scans ask after
/// every file, and measuring means reading /proc files.
class CoreLeftCache {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kFreshFor = std::chrono::milliseconds(50);

  /// The estimate at `now`: the kept one while it is fresh, else `measure()`.
  uint32_t get(Clock::time_point now, const std::function<uint32_t()>& measure);

 private:
  bool known_ = false;
  Clock::time_point measuredAt_{};
  uint32_t value_ = 0;
};

}  // namespace host
