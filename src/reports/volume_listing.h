#pragma once
// The volume listing.

namespace program {
struct Program;
}  // namespace program

namespace reports {

/// V and Ctrl-V: lists the volumes; `quick` lists them on the screen by name.
void listVolumes(program::Program& p, bool quick);

}  // namespace reports
