#include "editor/comment_editor.h"

namespace editor {

/// The C command: the full-screen comment editor.
void commentEditor(config::Program& p) {
  p.con.sayWhat();
}

}  // namespace editor
