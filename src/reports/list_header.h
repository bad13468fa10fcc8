#pragma once
// The page header of the directory listing and the backup check.

#include <cstdint>

#include "platform/output.h"
#include "reports/directory_listing.h"

namespace program {
struct Program;
}  // namespace program

namespace reports {

/// The two indents of the header line.
struct HeaderIndents {
  int first;   // holds the lead-in
  int second;  // holds the year
};

/// 2 and 7 for printers narrower than 80, else 8 and 12.
inline HeaderIndents headerIndents(int printerWidth) {
  return printerWidth < 80 ? HeaderIndents{2, 7} : HeaderIndents{8, 12};
}

/// Writes one page header to `out`: waits for the printer (destination 'P',
/// on page 1 or with `pauseAtPageEnd`), the title line with the start clock
/// and `page` (a form feed leads pages after the first unless the printer
/// pauses), in mode Backup the line naming the disk under test, and the
/// column headings. `page` goes up by one, `lines` becomes the header's
/// height (2, or 3 in mode Backup). False on a write error.
bool writeListHeader(program::Program& p, platform::Output& out, ListMode mode, uint16_t& page,
                     uint16_t& lines, char destination);

}  // namespace reports
