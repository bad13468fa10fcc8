#pragma once
// Everything one run of DRAVENTO or GRIDLIST knows, in one object passed by
// reference, so that a test can build a fresh program in a line. The context
// sits above the catalogue and the configuration it gathers and below the
// selection, reports, indexing and editor that work on it; the lasting state
// of those (selection answers, sort keys, scan position) is kept here.

#include <atomic>
#include <cstdint>

#include "catalogue/catalogue.h"
#include "config/config_record.h"
#include "console/console.h"
#include "platform/platform.h"
#include "program/indexing_state.h"
#include "program/selection_criteria.h"
#include "program/sort_keys.h"

namespace program {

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
  console::Console con;
  catalogue::Catalogue cat;
  config::ConfigRecord cfg;
  SelectionCriteria sel;
  SortKeys sort;
  StartClock start;
  std::atomic<bool> breakFlag{false};
  IndexingState indexing;
};

}  // namespace program
