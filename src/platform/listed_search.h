#pragma once
// A directory search whose matches are all gathered when it starts.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/dos_names.h"
#include "platform/platform.h"

namespace platform {

/// The found entries of one search, handed out in the order they were added.
class ListedSearch : public DirectorySearch {
 public:
  std::vector<FoundEntry> entries;
  /// The long names of the first entries, in the same order (see
  /// DirectorySearch::longName); the rest have none.
  std::vector<std::string> longNames;
  /// The long names are as the host gave them, made safe only when asked for.
  bool longNamesRaw = false;
  bool next(FoundEntry& out) override {
    if (next_ >= entries.size()) return false;
    out = entries[next_++];
    return true;
  }
  std::string longName() const override {
    if (next_ == 0 || next_ > longNames.size()) return std::string();
    return longNamesRaw ? safeLongName(longNames[next_ - 1]) : longNames[next_ - 1];
  }

 private:
  size_t next_ = 0;
};

}  // namespace platform
