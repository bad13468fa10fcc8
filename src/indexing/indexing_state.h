#pragma once
// State kept by the directory scan while a disk is indexed.

#include <cstdint>

namespace indexing {

/// The scan's running state.
struct IndexingState {
  uint16_t currentDir = 0;  // subdirectory index new files receive
};

}  // namespace indexing
