/*
 * Prints the three catalogue counts, each beside the maximum held in the configuration record
 * rather than the tables' own, then the free memory in bytes.
 */
#include "setup/statistics.h"

#include "program/program.h"

namespace setup {

void showStatistics(program::Program& p) {
  p.con.printf("\n%10d  files          (%d max)\n", p.cat.fileCount(), p.cfg.maxFiles);
  p.con.printf("%10d  subdirectories (%d max)\n", p.cat.dirCount(), p.cfg.maxSubdirs);
  p.con.printf("%10d  disks          (%d max)\n", p.cat.volumeCount(), p.cfg.maxDisks);
  p.con.printf("%10lu  bytes of (contiguous) core remaining.\n",
               static_cast<unsigned long>(p.os.coreLeft()));
}

}  // namespace setup
