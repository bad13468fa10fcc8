#pragma once
// The predefined categories.

namespace program {
struct Program;
}  // namespace program

namespace setup {

/// Start-up: sets the default predefined categories.
void setUpCategories(program::Program& p);

/// The E command: shows the 26 categories and edits the one whose Alt+letter
/// is pressed, until another key.
void editCategories(program::Program& p);

}  // namespace setup
