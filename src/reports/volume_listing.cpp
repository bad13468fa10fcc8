/*
 * Lists the catalogue's volumes, one row each, on the screen, the printer or in a file. The order
 * and destination questions come before the stream is opened, so a refused answer ends the command
 * with nothing written. Sorting moves volume numbers in a separate array and leaves the catalogue
 * as it is. The rows are then written page by page through that array, and the stream is closed
 * before success or failure is judged.
 */
#include "reports/volume_listing.h"

#include <memory>
#include <new>
#include <numeric>
#include <optional>

#include "config/date_style.h"
#include "platform/screen_code.h"
#include "program/program.h"
#include "reports/abort_question.h"
#include "reports/destination.h"
#include "reports/month_names.h"
#include "reports/text_output.h"
#include "selection/sorting.h"

namespace reports {

namespace {
using platform::kBell;

/// The answers to the order question.
constexpr struct {
  char key;
  program::VolumeOrder order;
} kOrderKeys[] = {
    {'0', program::VolumeOrder::ByName},
    {'1', program::VolumeOrder::ByFreeSpace},
    {'U', program::VolumeOrder::Catalogue},
};

/// The order a key typed at the question asks for (bit 7 aside), or none.
std::optional<program::VolumeOrder> orderForKey(int key) {
  for (const auto& k : kOrderKeys) {
    // The mask lets 0xB0 count as '0' (0x30). Case still matters: 'U' is 0x55, while 'u' is 0x75
    // and matches no entry.
    if ((key & 0x7F) == k.key) return k.order;
  }
  return std::nullopt;
}

// Writes two lines, the title and the headings; writeRows starts its line count at 2 for them, so
// the two must change together. The lead-in is padded to eight columns, in which a form feed
// counts as one.
bool writeHeader(program::Program& p, platform::Output& out, const platform::ScreenCode& leadIn,
                 uint16_t page) {
  const program::StartClock& s = p.start;
  return out.printfCodes(
             "%-8sDRAVENTO Volume Listing %2d:%2d  %s %d, %-15dpage %d\n  Volume     bytes free   "
             "bytes total   "
             "files   subdirs   indexed   bootable\n",
             leadIn, s.hour, s.minute, reports::monthName(s.month), s.day, s.year, page) >= 0;
}

// Writes the rows; false on a write error.
bool writeRows(program::Program& p, platform::Output& out, const uint16_t* order, uint16_t count,
               char destination) {
  const config::ConfigRecord& cfg = p.cfg;
  p.breakFlag = false;
  if (destination == 'P') p.con.waitPrinterReady();
  uint16_t page = 1;
  if (!writeHeader(p, out, platform::ScreenCode(" "), page)) return false;
  uint16_t lines = 2;
  for (uint16_t i = 0; i < count; ++i) {
    const catalogue::VolumeEntry& vol = p.cat.volume(order[i]);
    // Tested before a row is written, so a new page starts only when a row is left for it. With
    // `printerLines` 4, two rows follow the header and the third opens page 2.
    if (static_cast<int>(lines) >= cfg.printerLines) {
      lines = 2;
      ++page;
      bool ok;
      // With the pause on, no form feed is sent to any destination, but only the printer is waited
      // for.
      if (cfg.pauseAtPageEnd) {
        if (destination == 'P') p.con.waitPrinterReady();
        ok = writeHeader(p, out, platform::ScreenCode(" "), page);
      } else {
        ok = writeHeader(p, out, platform::ScreenCode("\f"), page);
      }
      if (!ok) return false;
    }
    // Stopping on request is no write error, so the result is true and listVolumes closes the
    // stream as after a full listing.
    if (abortRequested(p, console::DefaultAnswer::Yes, BreakReset::AfterNo)) return true;
    auto d = config::dateInPrintOrder(vol.indexedDate, cfg.dateOrder);
    if (out.printf("%11s%11lu%13lu%9d%9d%6d/%2d/%2d      %c\n", vol.name,
                   static_cast<unsigned long>(vol.freeBytes),
                   static_cast<unsigned long>(vol.totalBytes), vol.fileCount, vol.dirCount, d[0],
                   d[1], d[2], vol.bootable) < 0) {
      return false;
    }
    ++lines;
  }
  return true;
}
}  // namespace

void listVolumes(program::Program& p, bool quick) {
  program::VolumeOrder choice = program::VolumeOrder::ByName;
  if (!quick) {
    p.con.printfCodes("Enter %s0%s to sort by volume name, %s1%s by free space ",
                      p.con.sgrHighlight(), p.con.sgrNormal(), p.con.sgrHighlight(),
                      p.con.sgrNormal());
    std::optional<program::VolumeOrder> asked = orderForKey(p.os.readKeyEcho());
    p.con.printf("\n");
    if (!asked) {
      p.con.printf("Invalid sort option\n");
      return;
    }
    choice = *asked;
  }
  // Stored before the sort because sortVolumes is passed the program but no order. A quick listing
  // also replaces the earlier choice, with ByName.
  p.sort.volumeOrder = choice;

  const uint16_t count = p.cat.volumeCount();
  // The nothrow form returns null on failure, which the test below turns into a message. An empty
  // catalogue still asks for one element.
  std::unique_ptr<uint16_t[]> order(new (std::nothrow) uint16_t[count > 0 ? count : 1]());
  if (!order) {
    p.con.printfCodes("%c%sOut of core in routine vollist%s\n", kBell, p.con.sgrHighlight(),
                      p.con.sgrNormal());
    return;
  }
  // Starts as 0, 1, 2 and so on, which already is the catalogue order.
  std::iota(order.get(), order.get() + count, uint16_t{0});
  if (choice != program::VolumeOrder::Catalogue) selection::sortVolumes(p, order.get(), count);

  reports::Destination destination = reports::screenDestination();
  if (!quick) {
    std::optional<reports::Destination> asked =
        reports::askDestination(p, "Printer, screen or disk output (P/S/D)? ", true);
    if (!asked) return;
    destination = *asked;
  }

  std::optional<reports::TextModeOutput> opened = reports::openListingStream(p.os, destination);
  if (!opened) {
    p.con.printf("Unable to open %s for output\n", destination.name.c_str());
    return;
  }
  reports::TextModeOutput& out = *opened;
  bool written = writeRows(p, out, order.get(), count, destination.letter);
  // Called before `written` is looked at, so the stream is closed after a failed write too, and an
  // error that shows only at closing is still reported.
  bool closed = out.close();
  if (!written || !closed) {
    p.con.printfCodes("%cOutput error (full disk?)\n", kBell);
    return;
  }
  if (destination.letter == 'S') p.con.waitMenuKey();
}

}  // namespace reports
