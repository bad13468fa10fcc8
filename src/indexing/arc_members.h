#pragma once
// Cataloguing the members of ARC archives from their headers.

#include <string>

namespace program {
struct Program;
}  // namespace program

namespace indexing {

/// Reads the member headers of the archive `name` in the directory that
/// `pattern` ("A:\\UTIL\\*.*") searches and appends one ARC member entry per
/// member behind the archive's own entry (the last file catalogued). Returns
/// 0 when the directory's search may go on, 1 when it must stop.
int addArcMembers(program::Program& p, const std::string& pattern, const char* name);

}  // namespace indexing
