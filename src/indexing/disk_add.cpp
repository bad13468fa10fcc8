#include "indexing/disk_add.h"

namespace indexing {

/// The A command: reads disks from the indexing drives into the catalogue.
void diskadd(config::Program& p) {
  p.con.sayWhat();
}

}  // namespace indexing
