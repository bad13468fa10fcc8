/*
 * Turns typed text into sort keys without touching the caller's state: the list is built in a copy
 * of the current keys and handed back only if every key is legal.
 */
#include "selection/sort_list.h"

#include <cstdlib>
#include <vector>

#include "selection/number_list.h"

namespace selection {

SortListReading readSortList(const std::string& text, const program::SortKeys& current) {
  SortListReading reading;
  std::vector<int> list = readNumberList(text, 10);
  // The reading still holds its initial result, NoNumber.
  if (list.empty()) return reading;
  program::SortKeys keys = current;
  keys.keyCount = static_cast<uint16_t>(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    int v = list[i];
    if (std::abs(v) > 10) {
      reading.result = SortListReading::Result::IllegalKey;
      // Kept with its sign, so -11 is reported as -11.
      reading.illegalKey = v;
      return reading;
    }
    keys.keys[i] = static_cast<uint16_t>(std::abs(v));
    keys.directions[i] = v < 0 ? -1 : 1;
  }
  reading.result = SortListReading::Result::Keys;
  reading.keys = keys;
  return reading;
}

}  // namespace selection
