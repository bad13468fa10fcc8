/*
 * Produces a listing in two stages: the questions are settled and the output opened, then one walk
 * over the catalogue's order writes page headers and entries. The backup check sorts by fixed keys
 * for the chosen disk, the print listing asks for an order, and the find listings use the order as
 * it stands. Write failures come back as a status, which the command reports after closing the
 * output.
 */
#include "reports/directory_listing.h"

#include <optional>

#include "platform/screen_code.h"
#include "program/program.h"
#include "reports/abort_question.h"
#include "reports/backup_check.h"
#include "reports/destination.h"
#include "reports/entry_layout.h"
#include "reports/list_header.h"
#include "reports/text_output.h"
#include "selection/file_selection.h"
#include "selection/sort_dialogue.h"

namespace reports {

namespace {
using platform::kBell;

platform::Status outputError() {
  return platform::Status(platform::Status::Code::IoError, "output error");
}

/// Ok, also when the user stopped the walk over the files; an IoError when
/// a write failed.
platform::Status listFiles(program::Program& p, TextModeOutput& out, ListMode mode,
                           char destination) {
  const config::ConfigRecord& cfg = p.cfg;
  const catalogue::Catalogue& cat = p.cat;
  // A Ctrl-C left over from before the listing must not stop it.
  p.breakFlag = false;
  uint16_t page = 1;
  uint16_t lines = 0;
  if (!writeListHeader(p, out, mode, page, lines, destination)) return outputError();

  const uint16_t base = baseWidth(cfg);
  const EntryGeometry geometry = EntryGeometry::forPrinter(cfg.printerWidth);
  StreamEntrySink sink(out);
  std::optional<uint16_t> previous;
  const bool backup = mode == ListMode::Backup;
  for (uint16_t i = 0; i < cat.fileCount(); ++i) {
    uint16_t f = cat.order[i];
    if (backup && cat.file(f).volumeIndex() != p.sort.backupDisk) continue;
    if (!selection::isSelected(p, f)) continue;
    // Takes the position `i`, not the file `f`, because the answer lies in what follows in the
    // sorted order.
    if (backup && hasCurrentBackup(p, i)) continue;

    EntryPlan plan = planEntry(p, f, base, geometry);
    // Lines are counted before the entry is written, so that a page break falls between entries.
    // With 4 lines per page, a 2-line header and a 1-line entry, a 2-line entry would reach 5; it
    // gets a new page, where the count is 2 + 2 = 4.
    lines = static_cast<uint16_t>(lines + plan.lines);
    if (lines > cfg.printerLines) {
      if (!writeListHeader(p, out, mode, page, lines, destination)) return outputError();
      lines = static_cast<uint16_t>(lines + plan.lines);
    }
    if (abortRequested(p, console::DefaultAnswer::None, BreakReset::AfterNo))
      return platform::Status();
    if (!writeEntry(sink, p, f, plan, geometry, previous)) return outputError();
  }
  return platform::Status();
}
}  // namespace

void listDirectory(program::Program& p, ListMode mode) {
  if (mode == ListMode::Print && !selection::askSortOrder(p)) return;
  if (mode == ListMode::Backup && !chooseBackupDisk(p)) return;

  const bool onScreen = mode == ListMode::Find || mode == ListMode::QuickFind;
  std::optional<OpenDestination> destination =
      onScreen ? openDestination(p, screenDestination()) : askAndOpenDestination(p);
  if (!destination) return;
  TextModeOutput& out = destination->out;

  p.sel.optionCount = 1;
  p.sel.options[0] = 1;
  if (!selection::askSelection(p, mode == ListMode::QuickFind)) {
    out.close();
    return;
  }

  // Closing is part of the success test, as a write may fail only there.
  if (listFiles(p, out, mode, destination->letter).ok() && out.close()) {
    if (destination->letter == 'S') p.con.waitMenuKey();
    return;
  }
  out.close();
  p.con.printfCodes("%c\nOutput error (full disk?)\n", kBell);
}

}  // namespace reports
