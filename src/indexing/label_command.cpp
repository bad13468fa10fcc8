#include "indexing/label_command.h"

namespace indexing {

/// The L command: writes or changes the label of the disk in the first indexing drive.
void labelCommand(config::Program& p) {
  p.con.sayWhat();
}

}  // namespace indexing
