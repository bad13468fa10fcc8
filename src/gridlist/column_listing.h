#pragma once
// The multi-column listing: entries set in columns side by side, a page at a
// time.

#include <cstdint>

namespace program {
struct Program;
}  // namespace program

namespace gridlist {

/// What listInColumns lists.
enum class ColumnMode : uint16_t {
  Sorted = 1,  // in a sort order asked from the user (the digit keys)
  Backup = 2,  // files of one disk without current backups (B)
};

/// Lists the selected files in `columnCount` columns.
void listInColumns(program::Program& p, ColumnMode mode, uint16_t columnCount);

}  // namespace gridlist
