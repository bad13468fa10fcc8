#include "config/configure.h"

namespace config {

/// Mode 0: start-up configuration; mode 1: the O command's dialogue.
void configure(config::Program& p, int mode) {
  if (mode == 1) {
    p.con.sayWhat();
    return;
  }
  catalogue::allocateCatalogue(p.cat, p.con, p.cfg.maxFiles, p.cfg.maxDisks, p.cfg.maxSubdirs);
}

}  // namespace config
