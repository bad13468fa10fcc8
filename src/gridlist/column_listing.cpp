#include "gridlist/column_listing.h"

namespace gridlist {

void columnlist(config::Program& p, ColumnMode mode, uint16_t columnCount) {
  (void)mode;
  (void)columnCount;
  p.con.sayWhat();
}

}  // namespace gridlist
