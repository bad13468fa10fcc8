#include "selection/sort_dialogue.h"

#include <optional>
#include <string>

#include "program/program.h"
#include "selection/sort_list.h"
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
  // The list is taken over only when every key is legal, so that an illegal
  // key leaves the previous list as well as the order untouched.
  SortListReading reading = readSortList(*line, p.sort);
  if (reading.result == SortListReading::Result::NoNumber) {
    p.con.sayWhat();
    return false;
  }
  if (reading.result == SortListReading::Result::IllegalKey) {
    p.con.printfCodes("%cIllegal sort option %d\n", platform::kBell, reading.illegalKey);
    return false;
  }
  const program::SortKeys& keys = reading.keys;
  p.sort = keys;
  if (keys.keys[0] == kUnsorted) return true;
  p.con.printf("Sorting...");
  sortFiles(p);
  p.con.printf("\n");
  return true;
}

}  // namespace selection
