#pragma once
// Which files a command works on.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace program {

/// The answers of the selection dialogue; kept between commands.
struct SelectionCriteria {
  /// Number of entries in `options`.
  uint16_t optionCount = 0;
  /// Criterion numbers in the order typed (0 to 8; others are refused).
  std::array<int16_t, 8> options{};
  /// active[n]: criterion n (1 to 8) takes part in the test; [0] unused.
  std::array<bool, 9> active{};
  /// Criterion 1: name (up to 8) and extension (up to 3) patterns.
  std::string namePattern;
  std::string extPattern;
  /// Criterion 2: subdirectory pattern (up to 59 characters).
  std::optional<std::string> dirPattern;
  /// Criterion 3: disk pattern, blank-filled to 11 characters.
  std::optional<std::string> diskPattern;
  /// Criterion 4: category pattern; none selects files without a category.
  std::optional<std::string> categoryPattern;
  /// Criterion 5: packed DOS dates, both ends included.
  uint16_t earliestDate = 0;
  uint16_t latestDate = 0;
  /// Criterion 6: sizes, both ends included.
  uint32_t minSize = 0;
  uint32_t maxSize = 0;
  /// Criterion 7: comment pattern; none selects files without a comment.
  std::optional<std::string> commentPattern;
};

}  // namespace program
