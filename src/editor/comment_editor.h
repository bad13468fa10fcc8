#pragma once
// The comment editor.

namespace program {
struct Program;
}  // namespace program

namespace editor {

/// The C command: the full-screen comment editor.
void commentEditor(program::Program& p);

}  // namespace editor
