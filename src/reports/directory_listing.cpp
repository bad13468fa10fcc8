#include "reports/directory_listing.h"

namespace reports {

void dirlist(config::Program& p, ListMode mode) {
  (void)mode;
  p.con.sayWhat();
}

}  // namespace reports
