#pragma once
// The sort dialogue.

#include "config/program.h"

namespace selection {

/// Asks for the sort keys and sorts the order; false when the user aborted.
bool askSortOrder(config::Program& p);

}  // namespace selection
