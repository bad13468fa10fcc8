#include "indexing/volume_listing.h"

namespace indexing {

/// V and Ctrl-V: lists the volumes; `quick` lists them on the screen by name.
void vollist(config::Program& p, bool quick) {
  (void)quick;
  p.con.sayWhat();
}

}  // namespace indexing
