#include "reports/entry_layout.h"

#include <cstring>

#include "catalogue/packed_date.h"
#include "config/date_style.h"
#include "program/program.h"

namespace reports {

namespace {
// One own-line-or-behind decision of planEntry.
void place(uint16_t length, int gap, uint16_t ownExtra, int width, bool oneLine, EntryPlan& plan,
           bool& ownLine) {
  if (oneLine && plan.runningWidth + gap + length <= width) {
    plan.runningWidth = static_cast<uint16_t>(plan.runningWidth + length + gap);
  } else {
    ++plan.lines;
    plan.runningWidth = static_cast<uint16_t>(length + ownExtra);
    ownLine = true;
  }
}

// How much of a comment or category to print with truncateLines.
int printedLength(const config::ConfigRecord& cfg, size_t length, int gap, int width, EntryPlan& plan) {
  int shown = static_cast<int>(length);
  if (cfg.truncateLines) {
    plan.runningWidth = static_cast<uint16_t>(plan.runningWidth + length + gap);
    if (plan.runningWidth > width) shown -= plan.runningWidth - width;
  }
  return shown;
}
}  // namespace

uint16_t baseWidth(const config::ConfigRecord& cfg) {
  uint16_t w = 13;
  if (cfg.flagDuplicates) w += 1;
  if (cfg.printSize) w += 8;
  if (cfg.printDate) {
    w += 10;
    if (cfg.printTime) {
      w += 7;
      if (cfg.printSeconds) w += 3;
    }
  }
  if (cfg.printVolume) w += 12;
  return w;
}

EntryPlan planEntry(const program::Program& p, uint16_t file, uint16_t base, const EntryGeometry& geometry) {
  const config::ConfigRecord& cfg = p.cfg;
  const catalogue::FileEntry& f = p.cat.file(file);
  const catalogue::FileEntry& holder = p.cat.holder(file);
  EntryPlan plan;
  plan.runningWidth = base;
  if (cfg.printSubdir) {
    plan.runningWidth =
        static_cast<uint16_t>(plan.runningWidth + std::strlen(catalogue::dirPathOf(p.cat, holder)) + 1);
  }
  if (cfg.printArcName && f.isArcMember()) {
    plan.runningWidth = static_cast<uint16_t>(plan.runningWidth + std::strlen(holder.name) +
                                              std::strlen(holder.ext) + 3);
    if (!cfg.printSubdir) plan.runningWidth = static_cast<uint16_t>(plan.runningWidth + 2);
  }
  if (cfg.truncateLines) return plan;
  if (f.comment.present() && cfg.printComment) {
    place(static_cast<uint16_t>(f.comment.size()), 2, geometry.commentLineExtra, geometry.width, cfg.oneLine,
          plan, plan.commentOwnLine);
  }
  if (f.category.present() && cfg.printCategory) {
    place(static_cast<uint16_t>(f.category.size()), 4, geometry.categoryLineExtra, geometry.width, cfg.oneLine,
          plan, plan.categoryOwnLine);
  }
  return plan;
}

bool writeEntry(EntrySink& sink, const program::Program& p, uint16_t file, EntryPlan& plan,
                const EntryGeometry& geometry, std::optional<uint16_t>& previousListed) {
  const config::ConfigRecord& cfg = p.cfg;
  const catalogue::Catalogue& cat = p.cat;
  const catalogue::FileEntry& f = cat.file(file);
  const catalogue::FileEntry& holder = cat.holder(file);

  if (sink.printf("%-9s%-3s", f.name, f.ext) < 0) return false;
  bool duplicate = false;
  if (previousListed) {
    const catalogue::FileEntry& prev = cat.file(*previousListed);
    duplicate = std::strcmp(prev.name, f.name) == 0 && std::strcmp(prev.ext, f.ext) == 0;
  }
  previousListed = file;
  if (cfg.flagDuplicates && sink.puts(duplicate ? "*" : " ") < 0) return false;
  if (cfg.printSize && sink.printf("%8ld", static_cast<long>(f.size)) < 0) return false;
  if (cfg.printDate) {
    auto d = config::dateInPrintOrder(f.date, cfg.dateOrder);
    if (sink.printf("  %2u/%2u/%2u", d[0], d[1], d[2]) < 0) return false;
    if (cfg.printTime) {
      if (sink.printf("  %2u:%02u", catalogue::timeHour(f.time), catalogue::timeMinute(f.time)) < 0) return false;
      if (cfg.printSeconds && sink.printf(":%02u", catalogue::timeSecond(f.time)) < 0) return false;
    }
  }
  if (cfg.printVolume && sink.printf("  %-11s", catalogue::volumeNameOf(cat, f)) < 0) return false;
  if (cfg.printSubdir && sink.printf(" %s", catalogue::dirPathOf(cat, holder)) < 0) return false;
  if (cfg.printArcName && f.isArcMember()) {
    if (!cfg.printSubdir && sink.puts("  ") < 0) return false;
    if (sink.printf("[%s.%s]", holder.name, holder.ext) < 0) return false;  // the archive's own name
  }
  if (f.comment.present() && cfg.printComment) {
    if (plan.commentOwnLine && !sink.startOwnLine()) return false;
    int shown = printedLength(cfg, f.comment.size(), 2, geometry.width, plan);
    if (shown > 0 && sink.printf("  %.*s", shown, f.comment.c_str()) < 0) return false;
  }
  if (f.category.present() && cfg.printCategory) {
    if (plan.categoryOwnLine && !sink.startOwnLine()) return false;
    int shown = printedLength(cfg, f.category.size(), 4, geometry.width, plan);
    if (shown > 0 && sink.printf("  (%.*s)", shown, f.category.c_str()) < 0) return false;
  }
  return sink.endEntry();
}

std::string columnHeadings(const config::ConfigRecord& cfg) {
  std::string h = "  File name ";
  if (cfg.flagDuplicates) h += " ";
  if (cfg.printSize) h += "    Size";
  if (cfg.printDate && cfg.printTime) {
    h += cfg.printSeconds ? "     Last updated   " : "    Last updated ";
  } else if (cfg.printDate) {
    h += "   Updated";
  }
  if (cfg.printVolume) h += "  Disk volume";
  if (cfg.printSubdir || cfg.printArcName) h += " Subdirectory";
  return h;
}

}  // namespace reports
