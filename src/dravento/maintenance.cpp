#include "dravento/maintenance.h"

namespace dravento {

void showStatistics(config::Program& p) { p.con.sayWhat(); }
void renameDisk(config::Program& p) { p.con.sayWhat(); }
void removeDisks(config::Program& p) { p.con.sayWhat(); }

}  // namespace dravento
