#pragma once
// The comment editor.

#include "program/program.h"

namespace editor {

/// The C command: the full-screen comment editor.
void commentEditor(program::Program& p);

}  // namespace editor
