#pragma once
// The volume listing.

#include "program/program.h"

namespace reports {

/// V and Ctrl-V: lists the volumes; `quick` lists them on the screen by name.
void vollist(program::Program& p, bool quick);

}  // namespace reports
