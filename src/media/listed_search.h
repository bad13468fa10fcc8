#pragma once
// A directory search whose matches are all gathered when it starts.

#include <cstddef>
#include <vector>

#include "platform/platform.h"

namespace media {

/// The found entries of one search, handed out in the order they were added.
class ListedSearch : public platform::DirectorySearch {
 public:
  std::vector<platform::FoundEntry> entries;
  bool next(platform::FoundEntry& out) override {
    if (next_ >= entries.size()) return false;
    out = entries[next_++];
    return true;
  }

 private:
  size_t next_ = 0;
};

}  // namespace media
