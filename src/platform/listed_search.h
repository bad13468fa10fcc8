#pragma once
// A directory search whose matches are all gathered when it starts.

#include <cstddef>
#include <vector>

#include "platform/platform.h"

namespace platform {

/// The found entries of one search, handed out in the order they were added.
class ListedSearch : public DirectorySearch {
 public:
  std::vector<FoundEntry> entries;
  bool next(FoundEntry& out) override {
    if (next_ >= entries.size()) return false;
    out = entries[next_++];
    return true;
  }

 private:
  size_t next_ = 0;
};

}  // namespace platform
