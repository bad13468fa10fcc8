#include "config/date_style.h"

#include <gtest/gtest.h>

#include <array>

#include "catalogue/packed_date.h"

namespace {

using catalogue::packDate;

// Each style puts the day, month and two-digit year of a packed date in its
// own order; years wrap at the century both ways.
TEST(DateStyle, DateInPrintOrder) {
  struct Case {
    int16_t style;
    uint16_t date;
    std::array<uint16_t, 3> parts;
  };
  const Case cases[] = {
      {0, packDate(2003, 11, 30), {11, 30, 3}},  {1, packDate(2003, 11, 30), {30, 11, 3}},
      {2, packDate(2003, 11, 30), {3, 11, 30}},  {0, packDate(1980, 1, 1), {1, 1, 80}},
      {1, packDate(1999, 12, 31), {31, 12, 99}}, {2, packDate(2107, 12, 31), {7, 12, 31}},
  };
  for (const Case& c : cases) {
    config::ConfigRecord cfg;
    config::setDateStyle(cfg, c.style);
    EXPECT_EQ(config::dateInPrintOrder(c.date, cfg.dateOrder), c.parts) << c.style << " " << c.date;
  }
}

}  // namespace
