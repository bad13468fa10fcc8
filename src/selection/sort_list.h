#pragma once
// Reading a typed list of sort keys ("3,1,-5") into the sort state.

#include <string>

#include "program/sort_keys.h"

namespace selection {

/// What a typed list of sort keys gave.
struct SortListReading {
  enum class Result { Keys, NoNumber, IllegalKey };
  Result result = Result::NoNumber;
  /// The illegal key as typed (IllegalKey).
  int illegalKey = 0;
  /// With Keys: `current` with the typed list in place of its key list.
  program::SortKeys keys;
};

/// Reads up to ten comma-separated keys, each 0 to 10, a minus sign for a
/// decreasing key. Nothing numeric gives NoNumber; a key beyond 10 either
/// way gives IllegalKey and no list.
SortListReading readSortList(const std::string& text, const program::SortKeys& current);

}  // namespace selection
