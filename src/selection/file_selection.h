#pragma once
// The selection dialogue and the per-file test.

#include <cstdint>

namespace program {
struct Program;
}  // namespace program

namespace selection {

/// Asks which criteria to apply and their values; true when ready, false
/// when the command is to be abandoned. `quick` reuses the criteria list as
/// it is.
bool askSelection(program::Program& p, bool quick);

/// True when file `index` is selected.
bool isSelected(program::Program& p, uint16_t index);

}  // namespace selection
