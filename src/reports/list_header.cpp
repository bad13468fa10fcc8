/*
 * Prints the top of a listing page and restarts the caller's counters to match it; once a write
 * fails, `ok` holds back the later writes, but both counters still change.
 */
#include "reports/list_header.h"

#include "platform/screen_code.h"
#include "program/program.h"
#include "reports/entry_layout.h"
#include "reports/month_names.h"

namespace reports {

bool writeListHeader(program::Program& p, platform::Output& out, ListMode mode, uint16_t& page,
                     uint16_t& lines, char destination) {
  const config::ConfigRecord& cfg = p.cfg;
  if (destination == 'P' && (page == 1 || cfg.pauseAtPageEnd)) p.con.waitPrinterReady();
  HeaderIndents indents = headerIndents(cfg.printerWidth);
  // `page` is still the number being printed here. On page 2 without the pause the lead-in is a
  // form feed and a blank, which exactly fills the narrow indent of 2.
  const platform::ScreenCode leadIn(page > 1 && !cfg.pauseAtPageEnd ? "\f " : " ");
  const program::StartClock& start = p.start;
  bool ok = out.printfCodes("%-*sDRAVENTO Directory Listing %2d:%2d  %s %d, %-*dpage %d\n",
                            indents.first, leadIn, start.hour, start.minute, monthName(start.month),
                            start.day, indents.second, start.year, page) >= 0;
  ++page;
  lines = 2;
  if (mode == ListMode::Backup) {
    uint16_t disk = p.sort.backupDisk;
    // A disk number past the last volume prints an empty name.
    const char* name = disk < p.cat.volumeCount() ? p.cat.volume(disk).name : "";
    ok = ok && out.printf("        Files on %s without current backups\n", name) >= 0;
    ++lines;
  }
  ok = ok && out.printf("%s\n", columnHeadings(cfg).c_str()) >= 0;
  return ok;
}

}  // namespace reports
