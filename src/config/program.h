#pragma once
// Everything one run of DRAVENTO or GRIDLIST knows, in one object passed by
// reference, so that a test can build a fresh program in a line.

#include <atomic>
#include <cstdint>

#include "catalogue/catalogue.h"
#include "catalogue/console.h"
#include "config/config_record.h"
#include "indexing/indexing_state.h"
#include "platform/platform.h"
#include "selection/selection_criteria.h"
#include "selection/sort_keys.h"

namespace config {

/// The time and date the program started, read once.
struct StartClock {
  uint16_t hour = 0, minute = 0, second = 0;
  uint16_t day = 1, month = 1, year = 1980;
};

/// One program run.
struct Program {
  explicit Program(platform::Platform& platform) : os(platform), con(platform) {
    con.setStyle(&cfg.style);
    con.setCategories(&cfg.categories);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  platform::Platform& os;
  catalogue::Console con;
  catalogue::Catalogue cat;
  ConfigRecord cfg;
  selection::SelectionCriteria sel;
  selection::SortKeys sort;
  StartClock start;
  std::atomic<bool> breakFlag{false};
  indexing::IndexingState indexing;
};

}  // namespace config
