#pragma once
// State the comment editor keeps between its visits.

namespace editor {

/// The comment editor's lasting state.
struct EditorState {};

}  // namespace editor
