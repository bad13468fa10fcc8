#pragma once
// The sort dialogue.

namespace program {
struct Program;
}  // namespace program

namespace selection {

/// Asks for the sort keys and sorts the order (unless the first key is 0).
/// True when the dialogue ended normally (sorted or "unsorted"), false when
/// it was abandoned (empty line, ESC, no number, illegal key).
bool askSortOrder(program::Program& p);

}  // namespace selection
