/*
 * Feeds the cache made-up times and a measure function that counts its calls, then checks that
 * coreLeft answers an override as given whatever was asked before.
 */
#include "host/core_left.h"

#include <gtest/gtest.h>

namespace host {
namespace {

using Clock = CoreLeftCache::Clock;
using std::chrono::milliseconds;

TEST(CoreLeftCache, MeasuresAgainOnlyWhenTheAnswerIsStale) {
  CoreLeftCache cache;
  int measured = 0;
  uint32_t memory = 1000;
  auto measure = [&] {
    ++measured;
    return memory;
  };
  const Clock::time_point t0{std::chrono::seconds(100)};
  struct Step {
    Clock::duration at;
    uint32_t memoryNow;
    uint32_t expected;
    int measuredSoFar;
  };
  // The steps share one cache and build on each other: the fifth still gets 500 because the
  // measurement at 50 ms began a new period, and the last lies before that measurement.
  const Step steps[] = {
      {milliseconds(0), 1000, 1000, 1},  // the first call measures
      {milliseconds(1), 500, 1000, 1},   // fresh: the kept answer
      {CoreLeftCache::kFreshFor - milliseconds(1), 500, 1000, 1},
      {CoreLeftCache::kFreshFor, 500, 500, 2},  // stale: measured again
      {CoreLeftCache::kFreshFor + milliseconds(1), 7, 500, 2},
      {milliseconds(0), 7, 7, 3},  // a clock that went back
  };
  for (const Step& s : steps) {
    memory = s.memoryNow;
    EXPECT_EQ(cache.get(t0 + s.at, measure), s.expected) << "at " << s.at.count();
    EXPECT_EQ(measured, s.measuredSoFar) << "at " << s.at.count();
  }
}

// The second override differs from the first and the last follows a real estimate, so a kept value
// would show.
TEST(CoreLeftCache, OverrideIsNeverKept) {
  EXPECT_EQ(coreLeft(std::string("115500")), 115500u);
  EXPECT_EQ(coreLeft(std::string("2000")), 2000u);
  EXPECT_GT(coreLeft(std::nullopt), 0u);
  EXPECT_EQ(coreLeft(std::string("115500")), 115500u);
}

}  // namespace
}  // namespace host
