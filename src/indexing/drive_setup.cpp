#include "indexing/drive_setup.h"

namespace indexing {

/// The I command: asks for the two indexing drives.
void setdrives(config::Program& p) {
  p.con.sayWhat();
}

}  // namespace indexing
