/*
 * Prints the catalogue's file, subdirectory and disk counts beside their configured maxima, then
 * the free memory, with the numbers right-aligned in ten columns.
 */
#include "gridlist/statistics.h"

namespace gridlist {

void showStatistics(config::Program& p) {
  uint32_t core = p.os.coreLeft();
  p.con.printf("\n%10d  files          (%d max)\n", p.cat.fileCount, p.cfg.maxFiles);
  p.con.printf("%10d  subdirectories (%d max)\n", p.cat.dirCount, p.cfg.maxSubdirs);
  p.con.printf("%10d  disks          (%d max)\n", p.cat.volumeCount, p.cfg.maxDisks);
  p.con.printf("%10lu  bytes of (contiguous) core remaining.\n", static_cast<unsigned long>(core));
}

}  // namespace gridlist
