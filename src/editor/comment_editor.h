#pragma once
// The comment editor.

#include "config/program.h"

namespace editor {

/// The C command: the full-screen comment editor.
void commentEditor(config::Program& p);

}  // namespace editor
