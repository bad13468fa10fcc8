#pragma once
// Choosing the indexing drives.

namespace program {
struct Program;
}  // namespace program

namespace indexing {

/// The I command: asks for the two indexing drives.
void chooseIndexingDrives(program::Program& p);

}  // namespace indexing
