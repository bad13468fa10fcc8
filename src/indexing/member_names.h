#pragma once
// The 8.3 names archive members are catalogued under.

#include <string>
#include <string_view>
#include <vector>

namespace indexing {

/// What follows the last "/" or "\\" of a name stored in an archive: the
/// member's own name without the path inside the archive.
std::string_view withoutArchivePath(std::string_view stored);

/// The 8.3 name (code page 437, upper case) of each member of one archive,
/// from the names as stored (raw bytes, paths dropped), in the same order.
/// Stored bytes that are valid UTF-8 are read as UTF-8, others as code page
/// 437. A valid 8.3 name is kept, upper-cased, however many members share
/// it; any other name gets an alias in the style directory drives use
/// (LONGNA~1.TXT), the same for each member of that name and taken by no
/// other name of the archive.
std::vector<std::string> memberDosNames(const std::vector<std::string>& stored);

}  // namespace indexing
