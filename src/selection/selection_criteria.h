#pragma once
// Which files a command works on, and the print slots the per-file test fills.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "config/config_record.h"

namespace selection {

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

/// The date and time parts of the file last tested.
struct PrintSlots {
  uint16_t dateDay = 0;
  uint16_t dateMonth = 0;
  uint16_t dateYear = 0;
  uint16_t timeHour = 0;
  uint16_t timeMinute = 0;
  uint16_t timeSecond = 0;
};

/// The three date slots in the print order `dateOrder` of the configuration.
inline std::array<uint16_t, 3> dateInPrintOrder(const PrintSlots& s,
                                                const std::array<config::DatePart, 3>& dateOrder) {
  std::array<uint16_t, 3> out{};
  for (size_t i = 0; i < 3; ++i) {
    switch (dateOrder[i]) {
      case config::DatePart::Day: out[i] = s.dateDay; break;
      case config::DatePart::Month: out[i] = s.dateMonth; break;
      case config::DatePart::Year: out[i] = s.dateYear; break;
    }
  }
  return out;
}

/// Fills the three date slots from a packed DOS date (two-digit year).
inline void fillDateSlots(PrintSlots& s, uint16_t date) {
  s.dateDay = date & 0x1F;
  s.dateMonth = (date >> 5) & 0x0F;
  s.dateYear = static_cast<uint16_t>(((date >> 9) + 80) % 100);
}

}  // namespace selection
