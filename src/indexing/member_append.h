#pragma once
// Cataloguing the members an archive walk has gathered, behind their archive.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "companion/companion_rows.h"
#include "indexing/arc_members.h"
#include "program/program.h"

namespace indexing {

/// One member as its archive's header gives it.
struct FoundMember {
  std::string name;                         // as stored, without the path inside the archive
  uint32_t size = 0;                        // unpacked size
  uint16_t date = 0;                        // packed DOS date
  uint16_t time = 0;                        // packed DOS time
  std::optional<companion::MemberCrc> crc;  // the CRC of its bytes its header gives
};

/// How an archive walk ended, and so what it reports.
enum class WalkEnd {
  Complete,        // the end of the archive was reached
  BadHeader,       // "Bad header in %s"
  FoundBadHeader,  // "Found a bad header extracting info from %s"
  OutOfMemory,     // "Out of memory in routine arcadd": the directory stops
};

/// What a walk over an archive's headers gathered.
struct WalkResult {
  std::vector<FoundMember> members;  // the regular files, in archive order
  WalkEnd end = WalkEnd::Complete;
  size_t headers = 0;  // headers read whole, of members and of other entries
  uint64_t stop = 0;   // where a complete walk stopped: behind the end mark
};

/// The most members a walk needs to gather: those the file table still
/// takes, and one more to meet its limit.
size_t memberRoom(const program::Program& p);

/// Appends `members` (in archive order, under their 8.3 names) as archive
/// members of the file at `archiveIndex`, with the table limit and the
/// memory check of the scan; then, unless that stopped, reports `end` for
/// the archive at `path`. Says whether the directory's search
/// may go on.
ScanStep appendMembers(program::Program& p, const std::string& path, uint16_t archiveIndex,
                       const std::vector<FoundMember>& members, WalkEnd end);
inline ScanStep appendMembers(program::Program& p, const std::string& path, uint16_t archiveIndex,
                              const WalkResult& walk) {
  return appendMembers(p, path, archiveIndex, walk.members, walk.end);
}

}  // namespace indexing
