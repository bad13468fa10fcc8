#include "indexing/arj_members.h"

#include <ctime>
#include <memory>
#include <vector>

#include "indexing/member_append.h"
#include "indexing/member_names.h"
#include "media/dos_alias.h"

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
/// File types that are no member: the archive's comment, a directory, a
/// volume label, a chapter label.
constexpr uint8_t kFirstNonFileType = 2;
constexpr uint8_t kLastNonFileType = 5;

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

/// Moves forward by `count` bytes by reading them; false when the file
/// ends first.
bool skipForward(platform::File& in, uint32_t count) {
  unsigned char scratch[8192];
  while (count > 0) {
    size_t want = count < sizeof scratch ? count : sizeof scratch;
    size_t got = in.read(scratch, want);
    if (got == 0) return false;
    count -= static_cast<uint32_t>(got);
  }
  return true;
}

/// What reading one header found.
enum class Header {
  Read,      // a basic header, its CRC and extended headers were read
  End,       // the end mark (a basic header of size 0)
  NoMark,    // no header mark where a header must start
  Damaged,   // a size beyond bounds, a wrong CRC or fixed fields that do not fit
  CutShort,  // the file ends inside the header
};

Header readHeader(platform::File& in, std::vector<unsigned char>& basic) {
  if (in.getByte() != kMarkLow || in.getByte() != kMarkHigh) return Header::NoMark;
  unsigned char field[4];
  if (in.read(field, 2) != 2) return Header::Damaged;
  const uint16_t size = word(field);
  if (size == 0) return Header::End;
  if (size > kMaxBasicHeader) return Header::Damaged;
  basic.assign(size, 0);
  if (in.read(basic.data(), size) != size) return Header::CutShort;
  if (in.read(field, 4) != 4) return Header::CutShort;
  if (crc32(basic) != dword(field)) return Header::Damaged;
  if (basic[0] < kFixedFields || basic[0] > size) return Header::Damaged;
  for (;;) {  // extended headers, each with its own CRC, up to a size of 0
    if (in.read(field, 2) != 2) return Header::CutShort;
    uint16_t extended = word(field);
    if (extended == 0) return Header::Read;
    if (!skipForward(in, extended + 4u)) return Header::CutShort;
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
    media::DosStamp dos = media::dosStampFor(static_cast<std::time_t>(stamp));
    m.date = dos.date;
    m.time = dos.time;
  } else {
    m.time = static_cast<uint16_t>(stamp & 0xFFFF);
    m.date = static_cast<uint16_t>(stamp >> 16);
  }
  m.size = dword(b + 16);
  // The name ends at its zero (the comment follows), or at the header's end.
  size_t start = b[0], end = start;
  while (end < basic.size() && b[end] != 0) ++end;
  std::string_view stored(reinterpret_cast<const char*>(b) + start, end - start);
  m.name = std::string(withoutArchivePath(stored));
  return m;
}

}  // namespace

AfterArchive addArjMembers(program::Program& p, const std::string& path) {
  const uint16_t archiveIndex = static_cast<uint16_t>(p.cat.fileCount() - 1);
  std::unique_ptr<platform::File> in = p.os.open(path, platform::OpenMode::Read);
  if (!in) {
    p.con.printf("Unable to open %s\n", path.c_str());
    return AfterArchive::Stop;
  }
  std::vector<FoundMember> members;
  const size_t room = memberRoom(p);
  std::vector<unsigned char> basic;
  Header main = readHeader(*in, basic);
  WalkEnd end = main == Header::Read  ? WalkEnd::Complete
                : main == Header::End ? WalkEnd::BadHeader
                                      : endFor(main);
  while (end == WalkEnd::Complete && members.size() < room) {
    Header local = readHeader(*in, basic);
    if (local != Header::Read) {
      end = endFor(local);
      break;
    }
    const uint8_t type = basic[6];
    if (type < kFirstNonFileType || type > kLastNonFileType) members.push_back(memberFrom(basic));
    skipForward(*in, dword(basic.data() + 12));
  }
  in->close();
  return appendMembers(p, path, archiveIndex, members, end);
}

}  // namespace indexing
