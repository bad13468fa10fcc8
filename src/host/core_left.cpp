/*
 * Estimates the memory still to be had as the least of a 32-bit ceiling, the room under the
 * address-space limit and the system's MemAvailable figure. A usable override is answered at once
 * and leaves the cache alone; otherwise one cache for the whole process, behind a mutex, measures
 * again when its value is stale.
 */
#include "host/core_left.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace host {

namespace {

constexpr uint64_t kMost = 0xFFFFFFFFull;

// A file that cannot be opened gives an empty text, which the callers read as 0 pages or as no
// MemAvailable line.
std::string readText(const char* path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

uint64_t addressSpaceUsed() {
  std::istringstream statm(readText("/proc/self/statm"));
  uint64_t pages = 0;
  statm >> pages;
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

uint32_t coreLeftFrom(uint64_t limit, uint64_t used, const std::string& meminfo) {
  uint64_t left = kMost;
  // Usage at or above the limit gives 0 instead of wrapping round.
  if (limit > 0) left = std::min(left, limit > used ? limit - used : 0);
  size_t at = meminfo.find("MemAvailable:");
  if (at != std::string::npos) {
    // 13 is the length of "MemAvailable:"; strtoull skips the blanks after it.
    uint64_t kilobytes = std::strtoull(meminfo.c_str() + at + 13, nullptr, 10);
    left = std::min(left, kilobytes * 1024);
  }
  return static_cast<uint32_t>(left);
}

uint32_t CoreLeftCache::get(Clock::time_point now, const std::function<uint32_t()>& measure) {
  // A clock that went back (it should not) counts as stale too.
  if (!known_ || now < measuredAt_ || now - measuredAt_ >= kFreshFor) {
    value_ = measure();
    measuredAt_ = now;
    known_ = true;
  }
  return value_;
}

uint32_t coreLeft(const std::optional<std::string>& override) {
  return coreLeft(override ? override->c_str() : nullptr);
}

uint32_t coreLeft(const char* override) {
  if (override && *override) {
    char* end = nullptr;
    unsigned long long value = std::strtoull(override, &end, 10);
    // The whole text must be a number: "12k" falls through to the estimate.
    if (end && *end == '\0') return static_cast<uint32_t>(std::min<uint64_t>(value, kMost));
  }
  static std::mutex guard;
  static CoreLeftCache cache;
  // Held while measuring too, so other threads wait for the new value.
  std::lock_guard<std::mutex> hold(guard);
  return cache.get(CoreLeftCache::Clock::now(), [] {
    rlimit limit{};
    uint64_t cap = 0;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) cap = limit.rlim_cur;
    return coreLeftFrom(cap, cap ? addressSpaceUsed() : 0, readText("/proc/meminfo"));
  });
}

}  // namespace host
