#pragma once
// Adding disks to the catalogue.

namespace program {
struct Program;
}  // namespace program

namespace indexing {

/// The A command: reads disks from the indexing drives into the catalogue.
void addDisks(program::Program& p);

}  // namespace indexing
