#include "indexing/arj_members.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "indexing/member_names.h"
#include "platform/dos_alias.h"

namespace indexing {

namespace {

constexpr int kMarkLow = 0x60;
constexpr int kMarkHigh = 0xEA;
/// Longest basic header an archiver writes.
constexpr size_t kMaxBasicHeader = 2600;
/// Bytes of fixed fields at the start of a basic header, before its name.
constexpr size_t kFixedFields = 30;
/// Host systems whose archivers store the time as seconds since 1970 (UTC).
constexpr uint8_t kHostUnix = 2;
constexpr uint8_t kHostNext = 8;
/// The file types of members that are files: binary and 7-bit text. The
/// others are the main header (with the archive's comment), a directory,
/// a volume label, a chapter label and a special file (a link, a device).
constexpr uint8_t kBinaryType = 0;
constexpr uint8_t kTextType = 1;
constexpr uint8_t kMainHeaderType = 2;

uint16_t word(const unsigned char* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }
uint32_t dword(const unsigned char* b) {
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

uint32_t crc32(const std::vector<unsigned char>& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

/// What reading one header found.
enum class Header {
  Read,      // a basic header, its CRC and extended headers were read
  End,       // the end mark (a basic header of size 0)
  NoMark,    // no header mark where a header must start
  Damaged,   // a size beyond bounds, a wrong CRC or fixed fields that do not fit
  CutShort,  // the file ends inside the header
};

/// Reads the header at `at` into `basic` and moves `at` past it.
Header readHeader(ArchiveBytes& in, uint64_t& at, std::vector<unsigned char>& basic) {
  unsigned char field[4];
  if (in.readAt(at, field, 2) != 2 || field[0] != kMarkLow || field[1] != kMarkHigh) {
    return Header::NoMark;
  }
  if (in.readAt(at + 2, field, 2) != 2) return Header::Damaged;
  const uint16_t size = word(field);
  at += 4;
  if (size == 0) return Header::End;
  if (size > kMaxBasicHeader) return Header::Damaged;
  basic.assign(size, 0);
  if (in.readAt(at, basic.data(), size) != size) return Header::CutShort;
  if (in.readAt(at + size, field, 4) != 4) return Header::CutShort;
  at += size + 4u;
  if (crc32(basic) != dword(field)) return Header::Damaged;
  if (basic[0] < kFixedFields || basic[0] > size) return Header::Damaged;
  const uint64_t end = in.size();
  for (;;) {  // extended headers, each with its own CRC, up to a size of 0
    if (in.readAt(at, field, 2) != 2) return Header::CutShort;
    at += 2;
    uint16_t extended = word(field);
    if (extended == 0) return Header::Read;
    if (extended + 4u > end - std::min(at, end)) return Header::CutShort;
    at += extended + 4u;
  }
}

/// The walk's verdict on a header that was not read.
WalkEnd endFor(Header h) {
  switch (h) {
    case Header::End:
      return WalkEnd::Complete;
    case Header::Damaged:
      return WalkEnd::BadHeader;
    default:
      return WalkEnd::FoundBadHeader;
  }
}

/// The member a local header describes.
FoundMember memberFrom(const std::vector<unsigned char>& basic) {
  FoundMember m;
  const unsigned char* b = basic.data();
  const uint8_t host = b[3];
  const uint32_t stamp = dword(b + 8);
  if (host == kHostUnix || host == kHostNext) {
    platform::DosStamp dos = platform::dosStampFor(static_cast<std::time_t>(stamp));
    m.date = dos.date;
    m.time = dos.time;
  } else {
    m.time = static_cast<uint16_t>(stamp & 0xFFFF);
    m.date = static_cast<uint16_t>(stamp >> 16);
  }
  m.size = dword(b + 16);
  m.crc = companion::MemberCrc{companion::MemberCrcKind::Crc32, dword(b + 20)};
  // The name ends at its zero (the comment follows), or at the header's end.
  size_t start = b[0], end = start;
  while (end < basic.size() && b[end] != 0) ++end;
  std::string_view stored(reinterpret_cast<const char*>(b) + start, end - start);
  m.name = std::string(withoutArchivePath(stored));
  return m;
}

}  // namespace

WalkResult walkArjHeaders(ArchiveBytes& in, uint64_t start, size_t room, bool mainMustSay) {
  WalkResult walk;
  std::vector<unsigned char> basic;
  uint64_t at = start;
  Header main = readHeader(in, at, basic);
  if (main == Header::Read && mainMustSay && basic[6] != kMainHeaderType) main = Header::Damaged;
  walk.end = main == Header::Read  ? WalkEnd::Complete
             : main == Header::End ? WalkEnd::BadHeader
                                   : endFor(main);
  if (main == Header::Read) walk.headers = 1;
  const uint64_t end = in.size();
  while (walk.end == WalkEnd::Complete && walk.members.size() < room) {
    Header local = readHeader(in, at, basic);
    if (local != Header::Read) {
      walk.end = endFor(local);
      break;
    }
    ++walk.headers;
    const uint8_t type = basic[6];
    if (type == kBinaryType || type == kTextType) walk.members.push_back(memberFrom(basic));
    const uint32_t stored = dword(basic.data() + 12);
    if (stored > end - std::min(at, end)) {
      walk.end = WalkEnd::FoundBadHeader;  // the data runs past the end of the file
      break;
    }
    at += stored;
  }
  return walk;
}

}  // namespace indexing
