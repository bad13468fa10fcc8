#include "config/categories.h"

namespace config {

/// Mode 0 sets the default predefined categories; mode 1 is the E command.
void categoriesSetup(config::Program& p, int mode) {
  if (mode == 1) p.con.sayWhat();
}

}  // namespace config
