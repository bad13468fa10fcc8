#include "indexing/zip_members.h"

#include <ctime>
#include <string>
#include <string_view>

#include "indexing/member_names.h"
#include "platform/byte_view.h"
#include "platform/dos_alias.h"

namespace indexing {

namespace {

constexpr size_t kEndRecord = 22;
constexpr size_t kLongestComment = 0xFFFF;
constexpr size_t kDirectoryEntry = 46;

/// Hosts whose archivers keep DOS attributes in the low byte of the
/// external attributes: MS-DOS (and OS/2 FAT), Atari ST, OS/2 HPFS,
/// Windows NTFS, VFAT.
bool keepsDosAttributes(uint8_t host) {
  return host == 0 || host == 5 || host == 6 || host == 10 || host == 14;
}
/// Hosts whose archivers keep a Unix mode in the high half: Unix, OS X.
bool keepsUnixMode(uint8_t host) { return host == 3 || host == 19; }

constexpr uint32_t kLabelOrDirectory = 0x08 | 0x10;
constexpr uint32_t kUnixTypeBits = 0170000, kUnixRegular = 0100000;
/// Seconds from 1601 (where Windows counts from) to 1970.
constexpr uint64_t kWindowsEpoch = 11644473600ull;

platform::ByteView viewOf(std::string_view s) {
  return platform::ByteView(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

/// The modification time the extra fields give, the last one that does.
std::optional<std::time_t> extraTime(std::string_view extra, uint32_t& size) {
  std::optional<std::time_t> when;
  const platform::ByteView x = viewOf(extra);
  for (size_t at = 0; x.contains(at, 4);) {
    const uint16_t tag = x.u16(at), length = x.u16(at + 2);
    const platform::ByteView d = x.sub(at + 4, length);
    if (d.empty() && length != 0) break;
    switch (tag) {
      case 0x0001:  // ZIP64 sizes: the unpacked size first when it is there
        if (size == 0xFFFFFFFFu && d.size() >= 8 && d.u32(4) == 0) size = d.u32(0);
        break;
      case 0x5455:  // extended time: flags, then the modification time
        if (d.size() >= 5 && (d.u8(0) & 1)) when = static_cast<std::time_t>(d.u32(1));
        break;
      case 0x5855:  // the older Unix field: access, then modification time
        if (d.size() >= 8) when = static_cast<std::time_t>(d.u32(4));
        break;
      case 0x000a:  // NTFS: after 4 reserved bytes, attribute 1 holds the times
        if (d.size() >= 32 && d.u16(4) == 1 && d.u16(6) >= 24) {
          uint64_t ticks = d.u32(8) | (static_cast<uint64_t>(d.u32(12)) << 32);
          uint64_t seconds = ticks / 10000000u;
          if (seconds >= kWindowsEpoch) when = static_cast<std::time_t>(seconds - kWindowsEpoch);
        }
        break;
      default:
        break;
    }
    at += 4u + length;
  }
  return when;
}

bool isRegularFile(std::string_view name, uint8_t host, uint32_t attributes) {
  if (!name.empty() && (name.back() == '/' || name.back() == '\\')) return false;
  if (keepsUnixMode(host)) {
    uint32_t type = (attributes >> 16) & kUnixTypeBits;
    return type == 0 || type == kUnixRegular;
  }
  return !(keepsDosAttributes(host) && (attributes & kLabelOrDirectory));
}

}  // namespace

std::optional<ZipEnd> findZipEnd(ArchiveBytes& in, bool exact) {
  const uint64_t size = in.size();
  if (size < kEndRecord) return std::nullopt;
  const uint64_t from =
      size > kEndRecord + kLongestComment ? size - kEndRecord - kLongestComment : 0;
  const std::string tail = in.bytesAt(from, static_cast<size_t>(size - from));
  const platform::ByteView t = viewOf(tail);
  for (size_t at = tail.size() - kEndRecord + 1; at-- > 0;) {
    if (tail.compare(at, 4, "PK\x05\x06") != 0) continue;
    const uint64_t record = from + at;
    const uint64_t commentEnd = record + kEndRecord + t.u16(at + 20);
    if (commentEnd > size || (exact && commentEnd != size)) continue;
    const uint32_t directorySize = t.u32(at + 12), directoryOffset = t.u32(at + 16);
    if (directorySize > record) continue;
    const uint64_t directory = record - directorySize;
    if (directoryOffset > directory) continue;  // ZIP64 or damaged: no place for it
    return ZipEnd{record, directory, directory - directoryOffset};
  }
  return std::nullopt;
}

WalkResult walkZipDirectory(ArchiveBytes& in, const ZipEnd& end, size_t room,
                            std::optional<uint64_t>& start) {
  WalkResult walk;
  for (uint64_t at = end.directory; at < end.record && walk.members.size() < room;) {
    const std::string fixed = in.bytesAt(at, kDirectoryEntry);
    const platform::ByteView f = viewOf(fixed);
    if (fixed.size() != kDirectoryEntry || fixed.compare(0, 4, "PK\x01\x02") != 0) {
      walk.end = walk.headers == 0 ? WalkEnd::BadHeader : WalkEnd::FoundBadHeader;
      return walk;
    }
    const size_t nameLength = f.u16(28), extraLength = f.u16(30);
    const uint64_t length = kDirectoryEntry + nameLength + extraLength + f.u16(32);
    if (length > end.record - at) {
      walk.end = walk.headers == 0 ? WalkEnd::BadHeader : WalkEnd::FoundBadHeader;
      return walk;
    }
    const std::string rest = in.bytesAt(at + kDirectoryEntry, nameLength + extraLength);
    const std::string_view name = std::string_view(rest).substr(0, nameLength);
    if (!start) start = end.shift + f.u32(42);
    ++walk.headers;
    at += length;
    const uint8_t host = static_cast<uint8_t>(f.u16(4) >> 8);
    if (!isRegularFile(name, host, f.u32(38))) continue;
    FoundMember m;
    m.name = std::string(withoutArchivePath(name));
    m.size = f.u32(24);
    m.crc = companion::MemberCrc{companion::MemberCrcKind::Crc32, f.u32(16)};
    std::optional<std::time_t> when = extraTime(std::string_view(rest).substr(nameLength), m.size);
    if (when) {
      platform::DosStamp dos = platform::dosStampFor(*when);
      m.date = dos.date;
      m.time = dos.time;
    } else {
      m.time = f.u16(12);
      m.date = f.u16(14);
    }
    walk.members.push_back(std::move(m));
  }
  return walk;
}

WalkResult walkZip(platform::Decoder& decoder, ArchiveBytes& in, size_t room, bool atStart) {
  uint64_t localStart = 0;
  if (std::optional<ZipEnd> end = findZipEnd(in, false)) {
    std::optional<uint64_t> start;
    WalkResult walk = walkZipDirectory(in, *end, room, start);
    if (walk.end == WalkEnd::Complete) return walk;
    // A central directory that is damaged: the local headers may still be
    // sound.
    if (!atStart) localStart = start ? *start : end->shift;
  }
  return walkZipLocalHeaders(decoder, in, localStart, room);
}

}  // namespace indexing
