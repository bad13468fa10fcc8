#pragma once
// The selection dialogue and the per-file test.

#include <cstdint>

namespace program {
struct Program;
}  // namespace program

namespace selection {

/// Asks which criteria to apply and their values; 1 when ready, 0 when the
/// command is to be abandoned. `quick` 1 reuses the criteria list as it is.
int askSelection(program::Program& p, int quick);

/// 0 when file `index` is selected, 1 when not.
int testFile(program::Program& p, uint16_t index);

}  // namespace selection
