#include "selection/sort_dialogue.h"

namespace selection {

/// Asks for the sort keys and sorts the order; false when the user aborted.
bool askSortOrder(config::Program& p) {
  p.con.sayWhat();
  return false;
}

}  // namespace selection
