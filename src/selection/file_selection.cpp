#include "selection/file_selection.h"

namespace selection {

int askSelection(config::Program& p, int quick) {
  (void)p;
  (void)quick;
  return 1;
}

int testFile(config::Program& p, uint16_t index) {
  (void)p;
  (void)index;
  return 0;
}

}  // namespace selection
