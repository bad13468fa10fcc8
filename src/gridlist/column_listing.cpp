#include "gridlist/column_listing.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "gridlist/column_sink.h"
#include "gridlist/page_image.h"
#include "platform/composed_output.h"
#include "platform/screen_code.h"
#include "program/program.h"
#include "reports/abort_question.h"
#include "reports/backup_check.h"
#include "reports/destination.h"
#include "reports/entry_layout.h"
#include "reports/list_header.h"
#include "reports/month_names.h"
#include "reports/text_output.h"
#include "selection/file_selection.h"
#include "selection/sort_dialogue.h"

namespace gridlist {

namespace {

using platform::kBell;
/// Pages bigger than this (a printer setting near the 16-bit limits) are
/// refused like a failed allocation rather than taking the machine's memory.
constexpr size_t kLargestPageImage = size_t{16} << 20;

/// One run of listInColumns: the page image, the output and the counters.
struct ColumnListing {
  program::Program& p;
  ColumnMode mode;
  PageImage& page;
  ColumnSink& sink;
  reports::TextModeOutput& out;
  char destination;
  uint16_t counter = 1;  // columns begun, plus one
  uint16_t lines = 0;    // line count of the current column
  bool abort = false;
  platform::ComposedOutput line{};  // a printed line of the page, reused

  uint16_t columnCount() const { return page.geometry().columnCount; }
};

/// Prints the page image; false on a write error (the abort flag may be set).
bool writePage(ColumnListing& l) {
  program::Program& p = l.p;
  const PageGeometry& g = l.page.geometry();
  if (l.destination == 'P' && p.cfg.pauseAtPageEnd) p.con.waitPrinterReady();
  for (uint16_t h = 0; h < g.headerHeight; ++h) {
    const char* header = l.page.headerSlot(h);
    if (h == 0) {
      // The title line is the program's own, with the form feed that may
      // begin it; the second line names a disk.
      l.out.puts(std::string_view(header, strnlen(header, g.printerWidth)));
      l.out.puts("\n");
    } else {
      l.out.printf("%-.*s\n", static_cast<int>(g.printerWidth), header);
    }
  }
  // Each line is composed from its slots and goes out in one write.
  platform::ComposedOutput& line = l.line;
  for (uint16_t r = 0; r < g.rows(); ++r) {
    line.clear(l.out.keepsDataApart());
    line.format("%s", l.page.slot(0, r));
    for (uint16_t c = 1; c < g.columnCount; ++c) {
      const char* text = l.page.slot(c, r);
      if (*text == 0) break;
      int pad = g.columnWidth + 2 - static_cast<int>(std::strlen(l.page.slot(c - 1, r)));
      line.format("%*s%s", pad, " ", text);
    }
    line.format("\n");
    line.writeTo(l.out);
    if (l.out.failed()) return false;
    if (reports::abortRequested(p, console::DefaultAnswer::None,
                                reports::BreakReset::BeforeQuestion)) {
      l.abort = true;
      return true;
    }
  }
  return !l.out.failed();
}

/// Composes the header lines of a new page.
void composePageHeader(ColumnListing& l) {
  program::Program& p = l.p;
  PageImage& page = l.page;
  reports::HeaderIndents indents = reports::headerIndents(p.cfg.printerWidth);
  const char* leadIn = (l.counter > l.columnCount() && !p.cfg.pauseAtPageEnd) ? "\f" : " ";
  const program::StartClock& start = p.start;
  printIntoSlot(page.headerSlot(0), page.headerSlotEnd(0),
                "%-*sDRAVENTO Directory Listing %2d:%2d  %s %d, %-*dpage %d", indents.first, leadIn,
                start.hour, start.minute, reports::monthName(start.month), start.day,
                indents.second, start.year,
                static_cast<uint16_t>(l.counter - 1) / l.columnCount() + 1);
  if (l.mode == ColumnMode::Backup) {
    uint16_t disk = p.sort.backupDisk;
    const char* name = disk < p.cat.volumeCount() ? p.cat.volume(disk).name : "";
    printIntoSlot(page.headerSlot(1), page.headerSlotEnd(1),
                  "        Files on %s without current backups", name);
  }
}

/// Begins the next column; on a new page prints the finished one first.
/// False on a write error.
bool writeColumnHeader(ColumnListing& l) {
  // The counter is 16-bit and wraps round: so does the column before it.
  uint16_t column = static_cast<uint16_t>(l.counter - 1) % l.columnCount();
  if (column == 0) {
    if (l.counter > 1) {
      if (!writePage(l)) return false;
      if (l.abort) return true;
    }
    l.page.clear();
    composePageHeader(l);
  }
  const PageGeometry& g = l.page.geometry();
  l.lines = static_cast<uint16_t>(g.headerHeight + 1);
  ++l.counter;
  l.sink.beginColumn(column);
  l.sink.puts(reports::columnHeadings(l.p.cfg));
  l.sink.endEntry();
  return true;
}

platform::Status outputError() {
  return platform::Status(platform::Status::Code::IoError, "output error");
}

/// Ok, also when the user stopped the listing; an IoError when a write failed.
platform::Status listColumns(ColumnListing& l) {
  program::Program& p = l.p;
  const catalogue::Catalogue& cat = p.cat;
  p.breakFlag = false;
  l.abort = false;
  l.counter = 1;
  if (l.destination == 'P') p.con.waitPrinterReady();
  if (!writeColumnHeader(l)) return outputError();

  const uint16_t base = reports::baseWidth(p.cfg);
  const reports::EntryGeometry geometry =
      reports::EntryGeometry::forColumn(l.page.geometry().columnWidth);
  const bool backup = l.mode == ColumnMode::Backup;
  std::optional<uint16_t> previous;
  for (uint16_t i = 0; i < cat.fileCount(); ++i) {
    uint16_t f = cat.order[i];
    if (backup && cat.file(f).volumeIndex() != p.sort.backupDisk) continue;
    if (!selection::isSelected(p, f)) continue;
    if (backup && reports::hasCurrentBackup(p, i)) continue;

    reports::EntryPlan plan = reports::planEntry(p, f, base, geometry);
    l.lines = static_cast<uint16_t>(l.lines + plan.lines);
    if (l.lines > p.cfg.printerLines) {
      if (!writeColumnHeader(l)) return outputError();
      l.lines = static_cast<uint16_t>(l.lines + plan.lines);
      if (l.abort) break;
    }
    reports::writeEntry(l.sink, p, f, plan, geometry, previous);
  }
  if (!l.abort && !writePage(l)) return outputError();
  return platform::Status();
}

/// Checks that the listing fits the printer settings; prints why not.
std::optional<PageGeometry> geometryFor(program::Program& p, ColumnMode mode,
                                        uint16_t columnCount) {
  if (columnCount < 1 || columnCount > 9) {
    p.con.printfCodes("%cThe number of columns must be 1 to 9\n", kBell);
    return std::nullopt;
  }
  PageGeometry g;
  g.columnCount = columnCount;
  g.headerHeight = mode == ColumnMode::Backup ? 2 : 1;
  int width = columnWidthFor(p.cfg.printerWidth, columnCount);
  if (width < 1) {
    p.con.printfCodes("%cPrinter width %d is too narrow for %u columns\n", kBell,
                      p.cfg.printerWidth, columnCount);
    return std::nullopt;
  }
  // A column needs its heading line and at least one entry line.
  if (p.cfg.printerLines < g.headerHeight + 2) {
    p.con.printfCodes("%cPage length %d is too short for a column listing\n", kBell,
                      p.cfg.printerLines);
    return std::nullopt;
  }
  g.printerWidth = static_cast<uint16_t>(p.cfg.printerWidth);
  g.printerLines = static_cast<uint16_t>(p.cfg.printerLines);
  g.columnWidth = static_cast<uint16_t>(width);
  return g;
}

}  // namespace

void listInColumns(program::Program& p, ColumnMode mode, uint16_t columnCount) {
  std::optional<PageGeometry> geometry = geometryFor(p, mode, columnCount);
  if (!geometry) return;
  PageImage page;
  if (geometry->imageBytes() > p.os.coreLeft() || geometry->imageBytes() > kLargestPageImage ||
      !page.allocate(*geometry)) {
    p.con.printf("Not enough memory to format page in core\n");
    return;
  }

  if (mode == ColumnMode::Sorted && !selection::askSortOrder(p)) return;
  if (mode == ColumnMode::Backup && !reports::chooseBackupDisk(p)) return;

  std::optional<reports::OpenDestination> destination = reports::askAndOpenDestination(p);
  if (!destination) return;
  reports::TextModeOutput& out = destination->out;

  p.sel.optionCount = 1;
  p.sel.options[0] = 1;
  if (!selection::askSelection(p, false)) {
    out.close();
    return;
  }

  ColumnSink sink(page);
  ColumnListing listing{p, mode, page, sink, out, destination->letter};
  if (listColumns(listing).ok() && out.close()) {
    if (destination->letter == 'S') p.con.waitMenuKey();
    return;
  }
  out.close();
  p.con.printfCodes("%cOutput error (full disk?)\n", kBell);
}

}  // namespace gridlist
