/*
 * Shows the sort menu, reads a signed list of keys and sorts the catalogue's files by it. The
 * answer passes through readNumberList into a copy of the program's sort state, which replaces the
 * original only after the whole list is checked; sortFiles then works from that stored state.
 */
#include "selection/sort_dialogue.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "program/program.h"
#include "selection/number_list.h"
#include "selection/sorting.h"

namespace selection {

using enum program::SortKey;

bool askSortOrder(program::Program& p) {
  p.con.printf(
      "\nAvailable sorting options (change sign for decreasing order):\n"
      "   1 - filename        6 - date and time\n"
      "   2 - extension       7 - category\n"
      "   3 - disk name       8 - comment\n"
      "   4 - subdirectory    9 - .ARC file name\n"
      "   5 - size           10 - .ARC file extension\n"
      "Enter list of desired options separated by commas, 0 for unsorted:\n");
  std::optional<std::string> line = p.con.readInputLine(25, true);
  if (!line) return false;
  std::vector<int> list = readNumberList(*line, 10);
  if (list.empty()) {
    p.con.sayWhat();
    return false;
  }
  // The list is taken over only when every key is legal, so that an illegal
  // key leaves the previous list as well as the order untouched.
  program::SortKeys keys = p.sort;
  keys.keyCount = static_cast<uint16_t>(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    int v = list[i];
    keys.keys[i] = static_cast<uint16_t>(std::abs(v));
    // The sign becomes the direction and the key keeps its magnitude: -5 is stored as key 5 with
    // direction -1.
    keys.directions[i] = v < 0 ? -1 : 1;
    if (std::abs(v) > 10) {
      p.con.printf("%cIllegal sort option %d\n", 7, v);
      return false;
    }
  }
  // Must precede sortFiles, which takes its keys from p.sort. A list starting with 0 is stored as
  // well, but no sort is run.
  p.sort = keys;
  if (keys.keys[0] == kUnsorted) return true;
  p.con.printf("Sorting...");
  sortFiles(p);
  p.con.printf("\n");
  return true;
}

}  // namespace selection
