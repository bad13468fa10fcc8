#include "reports/entry_layout.h"

#include <gtest/gtest.h>

#include <optional>

#include "catalogue/packed_date.h"
#include "config/date_style.h"
#include "selection/file_selection.h"
#include "support/catalogue_builder.h"
#include "support/program_fixture.h"
#include "support/test_platform.h"

namespace {

using catalogue::packDate;
using catalogue::packTime;

// An entry shows its own date and time: neither the file the selection test
// looked at last nor whether that test rejected it changes what is written.
TEST(EntryLayout, DateAndTimeComeFromTheEntryItself) {
  testing_support::ProgramFixture f;
  program::Program& p = *f.p;
  testing_support::CatalogueBuilder b(p);
  uint16_t v = b.volume("D");
  uint16_t shown = b.file(v, 0, "A.B", 1, packDate(2003, 11, 30), packTime(23, 59, 58));
  uint16_t other = b.file(v, 0, "C.D", 1, packDate(1985, 2, 3), packTime(1, 2, 4));
  p.sel.optionCount = 1;
  p.sel.options[0] = 1;
  p.sel.active[1] = true;
  p.sel.namePattern = "Z";
  EXPECT_FALSE(selection::isSelected(p, shown));
  EXPECT_FALSE(selection::isSelected(p, other));

  config::setDateStyle(p.cfg, 1);
  p.cfg.printDate = p.cfg.printTime = p.cfg.printSeconds = 1;
  p.cfg.printerWidth = 80;
  const reports::EntryGeometry geometry = reports::EntryGeometry::forPrinter(p.cfg.printerWidth);
  reports::EntryPlan plan = reports::planEntry(p, shown, reports::baseWidth(p.cfg), geometry);
  platform::StringOutput out;
  reports::StreamEntrySink sink(out);
  std::optional<uint16_t> previous;
  ASSERT_TRUE(reports::writeEntry(sink, p, shown, plan, geometry, previous));
  EXPECT_EQ(out.bytes, "A        B         1  30/11/ 3  23:59:58  D           Root\n");
}

}  // namespace
