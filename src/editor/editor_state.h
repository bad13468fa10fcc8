#pragma once
// State the comment editor keeps between its runs.

namespace editor {

/// The comment editor's lasting state: none. The copy buffer, the insert
/// mode and the direction live for one run of the C command only (see
/// EditorSession); comments and categories go straight into the catalogue.
struct EditorState {};

}  // namespace editor
