#pragma once
// Cataloguing the members of ARC archives from their headers.

#include <string>

#include "indexing/scan_step.h"

namespace program {
struct Program;
}  // namespace program

namespace indexing {

/// Reads the member headers of the archive `name` in the directory that
/// `pattern` ("A:\\UTIL\\*.*") searches and appends one ARC member entry per
/// member behind the archive's own entry (the last file catalogued), and
/// says whether the directory's search may go on.
ScanStep addArcMembers(program::Program& p, const std::string& pattern, const char* name);

}  // namespace indexing
