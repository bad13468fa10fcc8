#pragma once
// The sort keys of the last sort dialogue.

#include <cstdint>

namespace selection {

/// Up to ten sort keys, each increasing or decreasing.
struct SortKeys {
  // Filled in by the sort dialogue.
};

}  // namespace selection
