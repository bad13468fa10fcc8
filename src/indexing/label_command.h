#pragma once
// Writing volume labels.

namespace program {
struct Program;
}  // namespace program

namespace indexing {

/// The L command: writes or changes the label of the disk in the first indexing drive.
void labelCommand(program::Program& p);

}  // namespace indexing
