/*
 * Checks readSortList against a table of typed lists, covering accepted keys, text without a
 * number and keys out of range. Each accepted list must also leave the unrelated part of the sort
 * state alone.
 */
#include "selection/sort_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace selection {
namespace {

TEST(SortList, TypedListsBecomeKeysOrAreRefused) {
  using Result = SortListReading::Result;
  struct Case {
    const char* text;
    Result result;
    std::vector<int> keys;  // signed: a minus for a decreasing key
    int illegal = 0;
  };
  const std::vector<Case> cases = {
      {"3,1,2", Result::Keys, {3, 1, 2}},
      {"-5", Result::Keys, {-5}},
      {"0", Result::Keys, {0}},
      {"1,,2", Result::Keys, {1}},  // reading stops at the first mismatch
      {" 9, 10,-1", Result::Keys, {9, 10, -1}},
      {"1,2,3,4,5,6,7,8,9,10,1", Result::Keys, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"", Result::NoNumber, {}},
      {"x", Result::NoNumber, {}},
      {"1,11", Result::IllegalKey, {}, 11},
      {"-11", Result::IllegalKey, {}, -11},
  };
  program::SortKeys current;
  // A value other than zero, so that a result built from fresh keys instead of the current ones
  // could be noticed.
  current.backupDisk = 7;
  for (const Case& c : cases) {
    SortListReading r = readSortList(c.text, current);
    EXPECT_EQ(r.result, c.result) << c.text;
    EXPECT_EQ(r.illegalKey, c.illegal) << c.text;
    if (r.result != Result::Keys) continue;
    // Stops the test before the loop below indexes keys that were not read.
    ASSERT_EQ(r.keys.keyCount, c.keys.size()) << c.text;
    for (size_t i = 0; i < c.keys.size(); ++i) {
      // Multiplying key by direction restores the signed form: 5 times -1 matches -5.
      EXPECT_EQ(r.keys.keys[i] * r.keys.directions[i], c.keys[i]) << c.text << " key " << i;
    }
    EXPECT_EQ(r.keys.backupDisk, 7) << "the rest of the sort state is kept";
  }
}

}  // namespace
}  // namespace selection
