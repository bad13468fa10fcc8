#pragma once
// What one run of the comment editor works with: the copy buffer, the two
// edit fields, the mode, the direction and the place in the walk. A run
// starts with all of it fresh and drops it at its end.

#include <cstdint>

#include "editor/line_editing.h"

namespace editor {

/// Screen rows of the two edit fields.
constexpr unsigned kCommentRow = 12;
constexpr unsigned kCategoryRow = 13;

/// The state of one run of the C command.
struct EditorSession {
  FieldText copyComment{};
  FieldText copyCategory{};
  FieldText newComment{};
  FieldText newCategory{};
  bool insertMode = false;
  int direction = 1;
  /// Index into the catalogue's order; wide enough for every file count.
  int position = 0;
  /// The file shown (its index in the file table).
  uint16_t file = 0;
  unsigned row = kCommentRow;
  int cursor = 0;

  char* activeText() { return row == kCommentRow ? newComment.data() : newCategory.data(); }
  ActiveField active() { return ActiveField{activeText(), row, cursor}; }
  unsigned column() const { return kFieldColumn + static_cast<unsigned>(cursor); }
};

}  // namespace editor
