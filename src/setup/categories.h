#pragma once
// The predefined categories.

namespace program {
struct Program;
}  // namespace program

namespace setup {

/// Mode 0 sets the default predefined categories; mode 1 is the E command.
void categoriesSetup(program::Program& p, int mode);

}  // namespace setup
