#include "indexing/lzh_members.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "indexing/member_names.h"
#include "platform/byte_view.h"
#include "platform/dos_alias.h"

namespace indexing {

namespace {

/// Bytes every header level begins with: up to and including the level.
constexpr size_t kCommonPart = 22;
/// The smallest header sizes (as the size fields count them) of levels 0
/// and 1, with an empty name; the fixed part of levels 2 and 3.
constexpr size_t kLevel0Least = 22;
constexpr size_t kLevel1Least = 25;
constexpr size_t kLevel2Least = 26;
constexpr size_t kLevel3Fixed = 32;
/// The longest level 3 header read, as long as a level 2 header can be; no
/// archiver writes one nearly as long.
constexpr uint32_t kLevel3Longest = 0xFFFF;

/// DOS attribute bits of entries that are no file.
constexpr uint16_t kLabelOrDirectory = 0x08 | 0x10;
constexpr uint16_t kUnixTypeBits = 0170000, kUnixRegular = 0100000;

/// What one header says about its entry.
struct Entry {
  uint64_t length = 0;  // of the header with its extended headers
  uint64_t data = 0;    // bytes of stored data behind it
  std::string name;
  uint32_t size = 0;
  uint32_t dosStamp = 0;             // levels 0 and 1
  std::optional<uint32_t> unixTime;  // levels 2 and 3, or given besides
  std::optional<uint16_t> dosAttribute;
  std::optional<uint16_t> unixMode;
  bool directory = false;  // the method -lhd- (also used for links)
  std::optional<uint16_t> headerCrc;
  uint16_t crc = 0;  // of the member's bytes
};

uint16_t crc16(std::string_view bytes) {
  uint16_t crc = 0;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int bit = 0; bit < 8; ++bit) {
      crc =
          (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
  }
  return crc;
}

platform::ByteView viewOf(const std::string& s) {
  return platform::ByteView(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

/// Takes what one extended header (its type, then `data`) says: the name,
/// a DOS attribute, a Unix mode or a Unix time.
void takeExtended(Entry& e, uint8_t type, std::string_view data) {
  const platform::ByteView d(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  switch (type) {
    case 0x01:
      e.name = std::string(data);
      break;
    case 0x40:
      if (d.size() >= 2) e.dosAttribute = d.u16(0);
      break;
    case 0x50:
      if (d.size() >= 2) e.unixMode = d.u16(0);
      break;
    case 0x54:
      if (d.size() >= 4) e.unixTime = d.u32(0);
      break;
    default:
      break;
  }
}

/// Walks a chain of extended headers inside `header` from `at` (the size
/// of the first) with size fields of `width` bytes; false when one does not
/// fit. Zeroes the CRC of a common header in `header` once noted.
bool takeChain(Entry& e, std::string& header, size_t at, size_t width) {
  for (;;) {
    const platform::ByteView h = viewOf(header);
    if (!h.contains(at, width)) return false;
    uint32_t length = width == 4 ? h.u32(at) : h.u16(at);
    if (length == 0) return true;
    if (length < width + 1 || length > header.size() - at - width) return false;
    const size_t type = at + width;
    std::string_view data(header.data() + type + 1, length - width - 1);
    if (header[type] == 0 && data.size() >= 2) {
      e.headerCrc = h.u16(type + 1);
      header[type + 1] = header[type + 2] = 0;
    }
    takeExtended(e, static_cast<uint8_t>(header[type]), data);
    at += length;
  }
}

uint8_t byteSum(std::string_view bytes) {
  unsigned sum = 0;
  for (unsigned char b : bytes) sum += b;
  return static_cast<uint8_t>(sum);
}

/// Levels 0 and 1: the size byte, a checksum, the name in the header;
/// level 1 chains extended headers behind it, counted in the stored size.
std::optional<Entry> readLevel01(ArchiveBytes& in, uint64_t at, int level) {
  const size_t size = static_cast<uint8_t>(in.bytesAt(at, 1)[0]);
  if (size < (level == 0 ? kLevel0Least : kLevel1Least)) return std::nullopt;
  const std::string header = in.bytesAt(at, size + 2);
  if (header.size() != size + 2) return std::nullopt;
  if (byteSum(std::string_view(header).substr(2)) != static_cast<uint8_t>(header[1])) {
    return std::nullopt;
  }
  const platform::ByteView h = viewOf(header);
  const size_t nameLength = h.u8(21);
  if ((level == 0 ? kLevel0Least : kLevel1Least) + nameLength > size) return std::nullopt;
  Entry e;
  e.name = header.substr(22, nameLength);
  e.data = h.u32(7);
  e.size = h.u32(11);
  e.dosStamp = h.u32(15);
  e.length = size + 2;
  e.crc = h.u16(22 + nameLength);
  const size_t afterCrc = 24 + nameLength;
  if (level == 0) {
    e.dosAttribute = h.u8(19);
    // LHa for UNIX keeps its own fields in the rest of a level 0 header.
    const size_t extra = size + 2 - afterCrc;
    if (extra >= 12 && header[afterCrc] == 'U' && header[afterCrc + 1] == 0) {
      e.unixTime = h.u32(afterCrc + 2);
      e.unixMode = h.u16(size + 2 - 6);
      e.dosAttribute.reset();
    }
    return e;
  }
  const uint8_t system = h.u8(afterCrc);
  if (system == 'M' || system == '2' || system == 'w' || system == 'W' || system == 0) {
    e.dosAttribute = h.u8(19);
  }
  // The extended headers, each read whole: its size, type and data, and the
  // size of the next.
  uint32_t next = h.u16(size);
  uint64_t place = at + size + 2;
  while (next != 0) {
    if (next < 3 || next > e.data) return std::nullopt;
    std::string extended = in.bytesAt(place, next);
    if (extended.size() != next) return std::nullopt;
    takeExtended(e, static_cast<uint8_t>(extended[0]),
                 std::string_view(extended).substr(1, next - 3));
    e.data -= next;
    e.length += next;
    place += next;
    next = viewOf(extended).u16(next - 2);
  }
  return e;
}

/// Levels 2 and 3: the whole header's length first (level 3: after the
/// width of its size fields), the name in an extended header.
std::optional<Entry> readLevel23(ArchiveBytes& in, uint64_t at, int level) {
  const std::string fixed = in.bytesAt(at, kLevel3Fixed);
  const platform::ByteView start = viewOf(fixed);
  uint32_t length = 0;
  if (level == 2) {
    length = start.u16(0);
    if (length < kLevel2Least) return std::nullopt;
  } else {
    if (start.u16(0) != 4) return std::nullopt;
    length = start.u32(24);
    if (length < kLevel3Fixed || length > kLevel3Longest) return std::nullopt;
  }
  std::string header = in.bytesAt(at, length);
  if (header.size() != length) return std::nullopt;
  Entry e;
  {
    const platform::ByteView h = viewOf(header);
    e.data = h.u32(7);
    e.size = h.u32(11);
    e.unixTime = h.u32(15);
    e.crc = h.u16(21);
    e.length = length;
  }
  if (!takeChain(e, header, level == 2 ? 24 : 28, level == 2 ? 2 : 4)) return std::nullopt;
  if (e.headerCrc && crc16(header) != *e.headerCrc) return std::nullopt;
  return e;
}

/// The header at `at`, or none when it is damaged or cut short.
std::optional<Entry> readHeader(ArchiveBytes& in, uint64_t at) {
  const std::string common = in.bytesAt(at, kCommonPart);
  if (common.size() < kCommonPart) return std::nullopt;
  // A method name such as -lh5-, -lz5- or -lhd-.
  if (common[2] != '-' || common[3] != 'l' || common[6] != '-') return std::nullopt;
  const int level = static_cast<uint8_t>(common[20]);
  std::optional<Entry> e;
  if (level <= 1) e = readLevel01(in, at, level);
  if (level == 2 || level == 3) e = readLevel23(in, at, level);
  if (!e) return std::nullopt;
  e->directory = common.compare(2, 5, "-lhd-") == 0;
  if (!e->directory && e->name.empty()) return std::nullopt;
  return e;
}

bool isRegularFile(const Entry& e) {
  if (e.directory) return false;
  if (e.unixMode && (*e.unixMode & kUnixTypeBits) != 0 &&
      (*e.unixMode & kUnixTypeBits) != kUnixRegular) {
    return false;
  }
  return !(e.dosAttribute && (*e.dosAttribute & kLabelOrDirectory));
}

FoundMember memberOf(const Entry& e) {
  FoundMember m;
  // Paths use "\" (levels 0 and 1 written on DOS), "/" or 0xFF.
  std::string name = e.name;
  for (char& c : name) {
    if (c == '\xff') c = '/';
  }
  m.name = std::string(withoutArchivePath(name));
  m.size = e.size;
  m.crc = companion::MemberCrc{companion::MemberCrcKind::Crc16, e.crc};
  if (e.unixTime) {
    platform::DosStamp dos = platform::dosStampFor(static_cast<std::time_t>(*e.unixTime));
    m.date = dos.date;
    m.time = dos.time;
  } else {
    m.time = static_cast<uint16_t>(e.dosStamp & 0xFFFF);
    m.date = static_cast<uint16_t>(e.dosStamp >> 16);
  }
  return m;
}

}  // namespace

WalkResult walkLzhHeaders(ArchiveBytes& in, uint64_t start, size_t room) {
  WalkResult walk;
  const uint64_t end = in.size();
  for (uint64_t at = start; walk.members.size() < room;) {
    // The end of the file or a size of 0 ends the archive.
    const std::string first = in.bytesAt(at, 1);
    if (first.empty() || first[0] == 0) {
      walk.stop = at + first.size();
      return walk;
    }
    std::optional<Entry> e = readHeader(in, at);
    if (!e) break;
    ++walk.headers;
    if (isRegularFile(*e)) walk.members.push_back(memberOf(*e));
    if (e->length + e->data > end - at) {
      walk.end = WalkEnd::FoundBadHeader;  // the data runs past the end of the file
      return walk;
    }
    at += e->length + e->data;
  }
  if (walk.members.size() < room) {
    walk.end = walk.headers == 0 ? WalkEnd::BadHeader : WalkEnd::FoundBadHeader;
  }
  return walk;
}

}  // namespace indexing
