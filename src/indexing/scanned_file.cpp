/*
 * Watches the file table's growth: its count against a limit, and free memory after an append.
 */
#include "indexing/scanned_file.h"

#include "indexing/scan_limits.h"
#include "platform/screen_code.h"
#include "program/program.h"

namespace indexing {

namespace {
using platform::kBell;
}  // namespace

bool fileTableFull(program::Program& p) {
  // With a limit of 100 the table is full at 99 files, as 99 + 1 < 100 fails.
  if (p.cat.fileCount() + 1u < fileLimit(p)) return false;
  p.indexing.limitReached = true;
  p.con.printfCodes("%cReached limit of %d files\n", kBell, p.cfg.maxFiles);
  return true;
}

bool keepScannedFile(program::Program& p, const catalogue::FileEntry& entry) {
  p.cat.appendFile(entry);
  if (p.os.coreLeft() < kScanMemoryReserve) {
    p.con.printfCodes("%cAlmost out of memory, directory partially processed\n", kBell);
    return false;
  }
  return true;
}

}  // namespace indexing
