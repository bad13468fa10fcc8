/*
 * Turns the members gathered from one archive into catalogue entries that follow each other in
 * archive order. Names are converted as a batch, then each entry is filled, kept and noted before
 * the next one starts. A stop inside that loop returns at once, so the walk's own ending is
 * reported only when every member got in.
 */
#include "indexing/member_append.h"

#include "indexing/entry_name.h"
#include "indexing/member_names.h"
#include "indexing/scan_limits.h"
#include "indexing/scan_notes.h"
#include "indexing/scanned_file.h"
#include "platform/dos_names.h"
#include "platform/screen_code.h"

namespace indexing {

using platform::kBell;

size_t memberRoom(const program::Program& p) {
  uint16_t limit = fileLimit(p);
  // A full table still yields 1, so that a walk can gather one member and appendMembers then meets
  // the limit. With a limit of 500, 498 files give 2 and 500 files give 1.
  return p.cat.fileCount() < limit ? size_t{limit} - p.cat.fileCount() : 1;
}

ScanStep appendMembers(program::Program& p, const std::string& path, uint16_t archiveIndex,
                       const std::vector<FoundMember>& members, WalkEnd end) {
  catalogue::Catalogue& cat = p.cat;
  if (end == WalkEnd::OutOfMemory) {
    p.con.printfCodes("%cOut of memory in routine arcadd\n", kBell);
    return ScanStep::Stop;
  }
  std::vector<std::string> stored;
  stored.reserve(members.size());
  for (const FoundMember& m : members) stored.push_back(m.name);
  // Converted together because an alias depends on the archive's other names; names[i] belongs to
  // members[i].
  std::vector<std::string> names = memberDosNames(stored);

  for (size_t i = 0; i < members.size(); ++i) {
    if (fileTableFull(p)) return ScanStep::Stop;
    catalogue::FileEntry member;
    // Made safe as every name read from a medium.
    const std::string name = platform::safeName(names[i]);
    splitEntryName(name.data(), name.size(), member);
    member.date = members[i].date;
    member.time = members[i].time;
    member.size = members[i].size;
    // With ARC_MEMBER set, dir holds the archive's file index.
    member.volume = static_cast<uint16_t>(cat.volumeCount() | catalogue::ARC_MEMBER);
    member.dir = archiveIndex;
    const bool kept = keepScannedFile(p, member);
    // Noted before `kept` is tested, so the member that ends the scan has its notes too.
    noteMember(p, static_cast<uint16_t>(cat.fileCount() - 1), members[i].name, members[i].crc);
    if (!kept) return ScanStep::Stop;
  }
  if (end == WalkEnd::BadHeader) p.con.printf("Bad header in %s\n", path.c_str());
  if (end == WalkEnd::FoundBadHeader) {
    p.con.printfCodes("%cFound a bad header extracting info from %s\n", kBell, path.c_str());
  }
  return ScanStep::GoOn;
}

}  // namespace indexing
