#include "reports/entry_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

/// Keeps each line of the entries it takes, cut at `width` bytes, and says
/// so through lineWidth when `tellsWidth`: as a column does.
class CuttingSink : public reports::EntrySink {
 public:
  CuttingSink(size_t width, bool tellsWidth) : width_(width), tells_(tellsWidth) {}
  std::vector<std::string> lines{""};
  bool writeBytes(const char* data, size_t n) override {
    std::string& line = lines.back();
    line.append(data, std::min(n, width_ - std::min(width_, line.size())));
    return true;
  }
  bool startOwnLine() override { return newLine(); }
  bool endEntry() override { return newLine(); }
  size_t lineWidth() const override { return tells_ ? width_ : SIZE_MAX; }

 private:
  bool newLine() {
    lines.emplace_back();
    return true;
  }
  size_t width_;
  bool tells_;
};

// A sink that keeps only the start of each line gets the same bytes there
// whether or not writeEntry leaves out what falls past it: on the entry's
// first line and on the comment's and category's own lines.
TEST(EntryLayout, WhatASinkCutsOffIsLeftOutWithoutChangingWhatItKeeps) {
  testing_support::ProgramFixture f;
  program::Program& p = *f.p;
  testing_support::CatalogueBuilder b(p);
  uint16_t v = b.volume("DISK");
  uint16_t d = b.subdir(v, "\\TOOLS\\SMALL");
  std::vector<uint16_t> files = {
      b.file(v, d, "PLAIN.TXT", 123456),
      b.file(v, d, "NOTED.DOC", 42, 0x0E26, 0x6000, "A comment long enough to need a line",
             "Category"),
      b.file(v, 0, "SHORT.C", 7, 0x0E26, 0x6000, "Hi", "Cat"),
  };
  files.push_back(b.member(files[1], "INNER.BAS", 9, 0x0E26, 0x6000, "", "Games"));
  struct Setting {
    int16_t oneLine, truncate, subdir;
  };
  for (Setting s : std::vector<Setting>{{1, 0, 1}, {0, 0, 1}, {1, 1, 1}, {1, 0, 0}}) {
    p.cfg.oneLine = s.oneLine;
    p.cfg.truncateLines = s.truncate;
    p.cfg.printSubdir = s.subdir;
    for (size_t width : {1u, 12u, 20u, 25u, 38u, 60u}) {
      const reports::EntryGeometry geometry =
          reports::EntryGeometry::forColumn(static_cast<int>(width));
      CuttingSink told(width, true), untold(width, false);
      std::optional<uint16_t> previousTold, previousUntold;
      for (uint16_t file : files) {
        reports::EntryPlan plan = reports::planEntry(p, file, reports::baseWidth(p.cfg), geometry);
        reports::EntryPlan same = plan;
        ASSERT_TRUE(reports::writeEntry(told, p, file, plan, geometry, previousTold));
        ASSERT_TRUE(reports::writeEntry(untold, p, file, same, geometry, previousUntold));
      }
      EXPECT_EQ(told.lines, untold.lines)
          << "width " << width << " oneLine " << s.oneLine << " truncate " << s.truncate;
    }
  }
}
