#pragma once
// Which files a command works on, and the print slots the per-file test fills.

#include <cstdint>

namespace selection {

/// The answers of the selection dialogue.
struct SelectionCriteria {
  // Filled in by the selection dialogue.
};

/// The date and time parts of the file last tested, in print order.
struct PrintSlots {
  uint16_t dateDay = 0;
  uint16_t dateMonth = 0;
  uint16_t dateYear = 0;
  uint16_t timeHour = 0;
  uint16_t timeMinute = 0;
  uint16_t timeSecond = 0;
};

}  // namespace selection
