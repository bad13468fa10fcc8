/*
 * Asks for two drive letters, repeating each question until it gets A to Z, and stores a root and
 * a search pattern for each: "B" gives "B:\" and "B:\*.*".
 */
#include "indexing/drive_setup.h"

#include <cstring>

#include "program/program.h"

namespace indexing {

/// The I command: asks for the two indexing drives.
void chooseIndexingDrives(program::Program& p) {
  const char* const which[2] = {"first", "second"};
  for (size_t d = 0; d < 2; ++d) {
    int letter = 0;
    for (;;) {
      p.con.printf("Enter %s disk drive to be used for diskette indexing? ", which[d]);
      // Clearing bit 20h turns lower case into upper case: "a" (61h) becomes "A" (41h).
      letter = p.os.readKeyEcho() & 0xDF;
      p.con.printf("\n");
      if (letter >= 'A' && letter <= 'Z') break;
      p.con.printf("\nMust be a letter\n");
    }
    auto& root = p.cfg.indexRoot[d];
    auto& pattern = p.cfg.indexPattern[d];
    root = {static_cast<char>(letter), ':', '\\', 0};
    std::memcpy(pattern.data(), root.data(), 3);
    // The four bytes include the terminating zero.
    std::memcpy(pattern.data() + 3, "*.*", 4);
  }
  p.con.printf("\nNote: this does not change the logged drive\n");
  p.con.printf("(the drive used for Get/Write if not explicitly specified).\n");
}

}  // namespace indexing
