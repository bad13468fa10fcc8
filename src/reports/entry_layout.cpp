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
int printedLength(const config::ConfigRecord& cfg, size_t length, int gap, int width,
                  EntryPlan& plan) {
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

EntryPlan planEntry(const program::Program& p, uint16_t file, uint16_t base,
                    const EntryGeometry& geometry) {
  const config::ConfigRecord& cfg = p.cfg;
  const catalogue::FileEntry& f = p.cat.file(file);
  const catalogue::FileEntry& holder = p.cat.holder(file);
  EntryPlan plan;
  plan.runningWidth = base;
  if (cfg.printSubdir) {
    const size_t pathLength =
        holder.dir < p.cat.dirCount() ? p.cat.dirs[holder.dir].path.length : 0;
    plan.runningWidth = static_cast<uint16_t>(plan.runningWidth + pathLength + 1);
  }
  if (cfg.printArcName && f.isArcMember()) {
    plan.runningWidth = static_cast<uint16_t>(plan.runningWidth + std::strlen(holder.name) +
                                              std::strlen(holder.ext) + 3);
    if (!cfg.printSubdir) plan.runningWidth = static_cast<uint16_t>(plan.runningWidth + 2);
  }
  if (cfg.truncateLines) return plan;
  if (f.comment && cfg.printComment) {
    place(static_cast<uint16_t>(f.comment.length), 2, geometry.commentLineExtra, geometry.width,
          cfg.oneLine, plan, plan.commentOwnLine);
  }
  if (f.category && cfg.printCategory) {
    place(static_cast<uint16_t>(f.category.length), 4, geometry.categoryLineExtra, geometry.width,
          cfg.oneLine, plan, plan.categoryOwnLine);
  }
  return plan;
}

bool EntrySink::take(const EntryText& entry) {
  size_t from = 0;
  for (const auto& [at, kind] : entry.breaks) {
    if (!entry.text.writeTo(*this, from, at)) return false;
    if (!(kind == EntryBreak::OwnLine ? startOwnLine() : endEntry())) return false;
    from = at;
  }
  return entry.text.writeTo(*this, from, entry.text.size());
}

namespace {
/// A line change of the entry: as text when the sink spells it so, else
/// as a mark for the sink to move at. Returns where the new line begins in
/// the entry's text, or (after a break spelt as text, which may end in an
/// indent) a little after: never before.
size_t breakEntry(const EntrySink& sink, EntryText& entry, EntryBreak kind) {
  if (const char* text = sink.breakText(kind)) {
    entry.text.puts(text);
  } else {
    entry.breaks.emplace_back(entry.text.size(), kind);
  }
  return entry.text.size();
}
}  // namespace

bool writeEntry(EntrySink& sink, const program::Program& p, uint16_t file, EntryPlan& plan,
                const EntryGeometry& geometry, std::optional<uint16_t>& previousListed) {
  const config::ConfigRecord& cfg = p.cfg;
  const catalogue::Catalogue& cat = p.cat;
  const catalogue::FileEntry& f = cat.file(file);
  const catalogue::FileEntry& holder = cat.holder(file);

  // The fields are formatted one after the other into the entry's buffer,
  // which goes to the sink in one piece.
  EntryText& entry = sink.composing();
  entry.text.clear(sink.keepsDataApart());
  entry.breaks.clear();
  platform::ComposedOutput& out = entry.text;
  // A sink that keeps only the start of a line (a column) is given no field
  // that would begin past what it keeps.
  const size_t kept = sink.lineWidth();
  size_t lineStart = 0;
  auto shows = [&] { return out.size() - lineStart < kept; };
  out.format("%-9s%-3s", f.name, f.ext);
  bool duplicate = false;
  if (previousListed) {
    const catalogue::FileEntry& prev = cat.file(*previousListed);
    duplicate = std::strcmp(prev.name, f.name) == 0 && std::strcmp(prev.ext, f.ext) == 0;
  }
  previousListed = file;
  if (cfg.flagDuplicates && shows()) out.puts(duplicate ? "*" : " ");
  if (cfg.printSize && shows()) out.format("%8ld", static_cast<long>(f.size));
  if (cfg.printDate && shows()) {
    auto d = config::dateInPrintOrder(f.date, cfg.dateOrder);
    out.format("  %2u/%2u/%2u", d[0], d[1], d[2]);
    if (cfg.printTime && shows()) {
      out.format("  %2u:%02u", catalogue::timeHour(f.time), catalogue::timeMinute(f.time));
      if (cfg.printSeconds && shows()) out.format(":%02u", catalogue::timeSecond(f.time));
    }
  }
  if (cfg.printVolume && shows()) out.format("  %-11s", catalogue::volumeNameOf(cat, f));
  if (cfg.printSubdir && shows()) out.format(" %s", catalogue::dirPathOf(cat, holder));
  if (cfg.printArcName && f.isArcMember() && shows()) {
    if (!cfg.printSubdir) out.puts("  ");
    out.format("[%s.%s]", holder.name, holder.ext);  // the archive's own name
  }
  if (f.comment && cfg.printComment) {
    if (plan.commentOwnLine) lineStart = breakEntry(sink, entry, EntryBreak::OwnLine);
    int shown = printedLength(cfg, f.comment.length, 2, geometry.width, plan);
    if (shown > 0 && shows()) out.format("  %.*s", shown, cat.c_str(f.comment));
  }
  if (f.category && cfg.printCategory) {
    if (plan.categoryOwnLine) lineStart = breakEntry(sink, entry, EntryBreak::OwnLine);
    int shown = printedLength(cfg, f.category.length, 4, geometry.width, plan);
    if (shown > 0 && shows()) out.format("  (%.*s)", shown, cat.c_str(f.category));
  }
  breakEntry(sink, entry, EntryBreak::End);
  return sink.take(entry);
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
