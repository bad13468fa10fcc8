#include "indexing/arc_members.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "indexing/entry_name.h"
#include "indexing/scan_limits.h"
#include "indexing/scan_notes.h"
#include "indexing/scanned_file.h"
#include "platform/byte_view.h"
#include "platform/dos_names.h"
#include "platform/screen_code.h"
#include "program/program.h"

namespace indexing {

namespace {

constexpr int kMarker = 0x1A;
using platform::kBell;
/// Header bytes after the marker and the type: name, stored size, date,
/// time, CRC and (not in type 1) the uncompressed size.
constexpr size_t kOldHeaderRest = 23;
constexpr size_t kHeaderRest = 27;

/// Moves forward by `count` bytes by reading them; stops early at the end.
void skipForward(platform::File& in, uint32_t count) {
  unsigned char scratch[8192];
  while (count > 0) {
    size_t want = count < sizeof scratch ? count : sizeof scratch;
    size_t got = in.read(scratch, want);
    if (got == 0) return;
    count -= static_cast<uint32_t>(got);
  }
}

/// Closes the archive and hands back the scan's verdict.
ScanStep finish(platform::File& in, ScanStep result) {
  in.close();
  return result;
}

}  // namespace

ScanStep addArcMembers(program::Program& p, const std::string& pattern, const char* name) {
  catalogue::Catalogue& cat = p.cat;
  const uint16_t archiveIndex = static_cast<uint16_t>(cat.fileCount() - 1);
  std::string path = pattern.substr(0, pattern.size() >= 3 ? pattern.size() - 3 : 0) + name;

  // Only a regular file is opened: a pipe or a device would never end.
  if (!p.os.fileExists(path)) {
    p.con.printf("%s is not a SEA .ARC file\n", path.c_str());
    return ScanStep::GoOn;
  }
  std::unique_ptr<platform::File> in = p.os.open(path, platform::OpenMode::Read);
  if (!in) {
    p.con.printf("Unable to open %s\n", path.c_str());
    return ScanStep::Stop;
  }
  std::vector<std::string>& problems = p.indexing.diskProblems;
  problems.insert(problems.end(), in->problems().begin(), in->problems().end());
  if (in->getByte() != kMarker) {
    p.con.printf("%s is not a SEA .ARC file\n", path.c_str());
    return finish(*in, ScanStep::GoOn);
  }
  for (;;) {
    if (scanStopped(p)) return finish(*in, ScanStep::Stop);
    int typeByte = in->getByte();
    int8_t type = typeByte < 0 ? int8_t{-1} : static_cast<int8_t>(typeByte);
    if (type < 0) {
      p.con.printf("Bad header in %s\n", path.c_str());
      return finish(*in, ScanStep::GoOn);
    }
    if (type == 0) return finish(*in, ScanStep::GoOn);

    unsigned char header[kHeaderRest] = {};
    size_t rest = type == 1 ? kOldHeaderRest : kHeaderRest;
    if (in->read(header, rest) != rest) {
      // A header cut short by the end of the file: the member is not kept.
      p.con.printfCodes("%cFound a bad header extracting info from %s\n", kBell, path.c_str());
      return finish(*in, ScanStep::GoOn);
    }
    const platform::ByteView fields(header, rest);
    uint32_t storedSize = fields.u32(13);

    if (fileTableFull(p)) return finish(*in, ScanStep::Stop);
    std::unique_ptr<catalogue::FileEntry> member(new (std::nothrow) catalogue::FileEntry);
    if (!member) {
      p.con.printfCodes("%cOut of memory in routine arcadd\n", kBell);
      return finish(*in, ScanStep::Stop);
    }
    // The member's name as the archive holds it, up to its terminator,
    // made safe as every name read from a medium.
    char memberName[13];
    std::memcpy(memberName, header, sizeof memberName);
    for (char& c : memberName) {
      if (c == '\0') break;
      c = platform::safeNameByte(c);
    }
    splitEntryName(memberName, sizeof memberName, *member);
    member->date = fields.u16(17);
    member->time = fields.u16(19);
    member->size = type == 1 ? storedSize : fields.u32(23);
    member->volume = static_cast<uint16_t>(cat.volumeCount() | catalogue::ARC_MEMBER);
    member->dir = archiveIndex;
    const bool kept = keepScannedFile(p, *member);
    const char* stored = reinterpret_cast<const char*>(header);
    noteMember(p, static_cast<uint16_t>(cat.fileCount() - 1),
               std::string(stored, std::find(stored, stored + sizeof memberName, '\0')),
               companion::MemberCrc{companion::MemberCrcKind::Crc16, fields.u16(21)});
    if (!kept) return finish(*in, ScanStep::Stop);
    skipForward(*in, storedSize);
    if (in->getByte() != kMarker) {
      p.con.printfCodes("%cFound a bad header extracting info from %s\n", kBell, path.c_str());
      return finish(*in, ScanStep::GoOn);
    }
  }
}

}  // namespace indexing
