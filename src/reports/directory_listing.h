#pragma once
// The file listings: find, quick find, print and the backup check.

#include "config/program.h"

namespace reports {

/// Which listing dirlist makes.
enum class ListMode { Find, QuickFind, Print, Backup };

/// F, Ctrl-F, P and B.
void dirlist(config::Program& p, ListMode mode);

}  // namespace reports
