#pragma once
// Writers of small ARC, ZIP, LZH and ARJ archives for the archive member tests
// and the fuzz target's seeds: each header as the archivers lay it out,
// with their checksums, so that the outside tools accept them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace archive_test {

/// The number a little-endian field of `bytes` bytes holds.
inline std::string le(uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

/// The CRC-32 of ZIP and ARJ.
inline uint32_t crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

/// Packed DOS date and time, time in the low word, as ARJ and LZH keep them.
inline uint32_t dosStamp(int year, int month, int day, int hour, int minute, int second) {
  uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day);
  uint32_t time = static_cast<uint32_t>((hour << 11) | (minute << 5) | (second / 2));
  return (date << 16) | time;
}

namespace arc {

/// An ARC (or PAK) member of header type `type` (2 to 127), stored as it is,
/// dated 0x1234 at 0x5678.
inline std::string arcMember(const std::string& name, const std::string& data, int type = 2) {
  std::string field = name;
  field.resize(13, '\0');
  const uint32_t size = static_cast<uint32_t>(data.size());
  return std::string("\x1a") + static_cast<char>(type) + field + le(size, 4) + le(0x1234, 2) +
         le(0x5678, 2) + le(0, 2) + le(size, 4) + data;
}

inline const std::string kArcEnd("\x1a\x00", 2);

}  // namespace arc

namespace zip {

/// A ZIP local header with its (stored) data. `dosTime` is the time in the
/// low word and the date in the high word; `sizes` replaces both size fields.
inline std::string zipLocal(const std::string& name, const std::string& data, uint16_t flags = 0,
                            uint32_t dosTime = 0x12345678, const std::string& extra = "",
                            std::optional<uint32_t> sizes = std::nullopt, uint16_t method = 0) {
  using archive_test::le;
  uint32_t size = sizes ? *sizes : static_cast<uint32_t>(data.size());
  return "PK\x03\x04" + le(20, 2) + le(flags, 2) + le(method, 2) + le(dosTime, 4) + le(0, 4) +
         le(static_cast<uint32_t>(data.size()), 4) + le(size, 4) +
         le(static_cast<uint32_t>(name.size()), 2) + le(static_cast<uint32_t>(extra.size()), 2) +
         name + extra + data;
}

constexpr uint16_t kUtf8Flag = 0x0800;

/// Where the local headers end: the start of a central directory, which
/// here is all there is of it (so the headers are read one by one).
inline const std::string kCentralStart = "PK\x01\x02";

/// One entry of a whole ZIP archive, stored as it is.
struct ZipEntry {
  std::string name;
  std::string data;
  uint8_t host = 0;            // the system that made it: 0 MS-DOS, 3 Unix
  uint32_t attributes = 0x20;  // external: DOS bits low, a Unix mode high
  uint32_t dosTime = 0x12345678;
};

/// A whole archive: the local headers with their data, the central
/// directory and the end record. Its offsets count from the archive's start
/// plus `offsetsFrom` (the bytes that will stand before it, when a tool
/// counts them in as zip -A does).
inline std::string zipArchive(const std::vector<ZipEntry>& entries, uint32_t offsetsFrom = 0) {
  std::string local, central;
  for (const ZipEntry& e : entries) {
    const uint32_t size = static_cast<uint32_t>(e.data.size());
    const uint32_t offset = static_cast<uint32_t>(local.size()) + offsetsFrom;
    const std::string common = le(20, 2) + le(0, 2) + le(0, 2) + le(e.dosTime, 4) +
                               le(crc32(e.data), 4) + le(size, 4) + le(size, 4) +
                               le(static_cast<uint32_t>(e.name.size()), 2) + le(0, 2);
    local += "PK\x03\x04" + common + e.name + e.data;
    central += "PK\x01\x02" + le(20u | (uint32_t{e.host} << 8), 2) + common + le(0, 2) + le(0, 2) +
               le(0, 2) + le(e.attributes, 4) + le(offset, 4) + e.name;
  }
  const uint32_t count = static_cast<uint32_t>(entries.size());
  return local + central + "PK\x05\x06" + le(0, 4) + le(count, 2) + le(count, 2) +
         le(static_cast<uint32_t>(central.size()), 4) +
         le(static_cast<uint32_t>(local.size()) + offsetsFrom, 4) + le(0, 2);
}

}  // namespace zip

namespace lzh {

inline uint16_t crc16(const std::string& bytes) {
  uint16_t crc = 0;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

/// One member for the LZH writer. `stamp` is packed DOS (time in the low
/// word) for levels 0 and 1, seconds since 1970 for level 2; `dir` is the
/// path in a directory extended header (levels 1 and 2), "/"-separated.
struct LzhMember {
  int level;
  std::string name;
  std::string data;
  uint32_t stamp;
  std::string dir = "";
  std::string method = "-lh0-";
  uint8_t attribute = 0x20;  // the DOS attribute byte (levels 0 and 1)
  char system = 0;           // the system that made it; 0: M for level 1, else U
  /// A Unix mode (LHa for UNIX): in level 0's extended area, with
  /// `unixTime`, or in an extended header of its own.
  std::optional<uint16_t> unixMode = std::nullopt;
  uint32_t unixTime = 0;
};

inline uint8_t byteSum(const std::string& bytes) {
  unsigned sum = 0;
  for (unsigned char b : bytes) sum += b;
  return static_cast<uint8_t>(sum);
}

/// Extended headers as levels 1 and 2 chain them: the size of the first,
/// then each header (type, data) followed by the size of the next.
inline std::string extendedChain(const std::vector<std::string>& headers) {
  std::string chain = le(headers.empty() ? 0 : static_cast<uint32_t>(headers[0].size() + 2), 2);
  for (size_t i = 0; i < headers.size(); ++i) {
    uint32_t next = i + 1 < headers.size() ? static_cast<uint32_t>(headers[i + 1].size() + 2) : 0;
    chain += headers[i] + le(next, 2);
  }
  return chain;
}

inline std::string directoryPath(const std::string& dir) {
  std::string out = dir;
  for (char& c : out) {
    if (c == '/') c = '\xff';
  }
  return out + "\xff";
}

/// Extended headers as level 3 chains them, with sizes of four bytes.
inline std::string extendedChain4(const std::vector<std::string>& headers) {
  std::string chain = le(headers.empty() ? 0 : static_cast<uint32_t>(headers[0].size() + 4), 4);
  for (size_t i = 0; i < headers.size(); ++i) {
    uint32_t next = i + 1 < headers.size() ? static_cast<uint32_t>(headers[i + 1].size() + 4) : 0;
    chain += headers[i] + le(next, 4);
  }
  return chain;
}

/// A member's header and data, as LHA writes them at its level.
inline std::string lzhMember(const LzhMember& m) {
  const uint32_t size = static_cast<uint32_t>(m.data.size());
  const std::string crc = le(crc16(m.data), 2);
  const std::string attribute(1, static_cast<char>(m.attribute));
  if (m.level == 0) {
    std::string body = m.method + le(size, 4) + le(size, 4) + le(m.stamp, 4) + attribute + '\0' +
                       static_cast<char>(m.name.size()) + m.name + crc;
    if (m.unixMode) {
      body += std::string("U\0", 2) + le(m.unixTime, 4) + le(*m.unixMode, 2) + le(1000, 2) +
              le(1000, 2);
    }
    return std::string(1, static_cast<char>(body.size())) + static_cast<char>(byteSum(body)) +
           body + m.data;
  }
  std::vector<std::string> ext;
  if (m.level >= 2) ext = {std::string("\x00\x00\x00", 3), "\x01" + m.name};
  if (!m.dir.empty()) ext.push_back("\x02" + directoryPath(m.dir));
  if (m.unixMode) ext.push_back("\x50" + le(*m.unixMode, 2));
  if (m.level == 1) {
    std::string chain = extendedChain(ext);
    uint32_t extSize = static_cast<uint32_t>(chain.size() - 2);
    std::string body = m.method + le(size + extSize, 4) + le(size, 4) + le(m.stamp, 4) + attribute +
                       '\x01' + static_cast<char>(m.name.size()) + m.name + crc +
                       (m.system ? m.system : 'M') + chain.substr(0, 2);
    return std::string(1, static_cast<char>(body.size())) + static_cast<char>(byteSum(body)) +
           body + chain.substr(2) + m.data;
  }
  // Levels 2 and 3: the header CRC comes first among the extended headers.
  const char system = m.system ? m.system : 'U';
  std::string header;
  if (m.level == 2) {
    std::string chain = extendedChain(ext);
    header = le(static_cast<uint32_t>(24 + chain.size()), 2) + m.method + le(size, 4) +
             le(size, 4) + le(m.stamp, 4) + "\x20" + '\x02' + crc + system + chain;
  } else {
    std::string chain = extendedChain4(ext);
    header = le(4, 2) + m.method + le(size, 4) + le(size, 4) + le(m.stamp, 4) + "\x20" + '\x03' +
             crc + system + le(static_cast<uint32_t>(28 + chain.size()), 4) + chain;
  }
  const size_t crcAt = m.level == 2 ? 27 : 33;
  header.replace(crcAt, 2, le(crc16(header), 2));
  return header + m.data;
}

inline std::string lzhArchive(const std::vector<LzhMember>& members) {
  std::string out;
  for (const LzhMember& m : members) out += lzhMember(m);
  return out + '\0';
}

}  // namespace lzh

namespace arj {

/// The fields of one basic header.
struct Basic {
  std::string name;
  uint32_t stamp = 0x12345678;  // DOS: time in the low word
  uint32_t stored = 0, size = 0;
  uint32_t crc = 0;  // of the data
  uint8_t host = 0;  // 0 MS-DOS, 2 Unix
  uint8_t type = 0;  // 0 binary, 2 main header, 3 directory
  uint8_t firstSize = 30;
  bool nameEnds = true;  // a zero after the name (and the comment)
};

inline std::string basicBytes(const Basic& b) {
  std::string h;
  h += static_cast<char>(b.firstSize);
  h += "\x0b\x01";
  h += static_cast<char>(b.host);
  h += '\0';  // flags
  h += '\0';  // method
  h += static_cast<char>(b.type);
  h += '\0';
  h += le(b.stamp, 4) + le(b.stored, 4) + le(b.size, 4) + le(b.crc, 4) + le(0, 2) + le(0x20, 2) +
       le(0, 2);
  h.resize(b.firstSize, '\0');
  h += b.name;
  if (b.nameEnds) h += std::string("\0\0", 2);  // the name's end and an empty comment
  return h;
}

/// A header up to its extended headers: mark, size, basic header, its CRC.
inline std::string headerStart(const std::string& basic) {
  return "\x60\xea" + le(static_cast<uint32_t>(basic.size()), 2) + basic + le(crc32(basic), 4);
}

/// A whole header: its start, then `extended` (extended headers, each
/// size, data, CRC) and the zero that ends them.
inline std::string header(const std::string& basic, const std::string& extended = "") {
  return headerStart(basic) + extended + le(0, 2);
}

/// The basic header of a member with `size` bytes stored as they are.
inline Basic basicOf(const std::string& name, uint32_t size) {
  Basic b;
  b.name = name;
  b.stored = b.size = size;
  return b;
}

inline std::string mainHeader() {
  Basic b;
  b.name = "T.ARJ";
  b.type = 2;
  return header(basicBytes(b));
}

inline std::string member(const std::string& name, const std::string& data, uint8_t host = 0,
                          uint32_t stamp = 0x12345678) {
  Basic b;
  b.name = name;
  b.stored = b.size = static_cast<uint32_t>(data.size());
  b.crc = crc32(data);
  b.host = host;
  b.stamp = stamp;
  return header(basicBytes(b)) + data;
}

inline const std::string kEnd("\x60\xea\x00\x00", 4);

}  // namespace arj

namespace mz {

/// A small DOS program that only ends itself (MOV AX,4C00h; INT 21h),
/// followed by `data`: as a .COM file, its bytes as they stand.
inline std::string comProgram(const std::string& data = "") {
  return std::string("\xb8\x00\x4c\xcd\x21", 5) + data;
}

/// The same program as an .EXE: a 32-byte header whose image is the whole
/// file, as a linker writes it.
inline std::string exeProgram(const std::string& data = "") {
  const std::string image = comProgram(data);
  const uint32_t total = static_cast<uint32_t>(32 + image.size());
  std::string header = "MZ" + le(total % 512, 2) + le((total + 511) / 512, 2) + le(0, 2) +
                       le(2, 2) + le(0, 2) + le(0xFFFF, 2) + le(0, 2) + le(0x100, 2) + le(0, 2) +
                       le(0, 2) + le(0, 2) + le(0x1C, 2) + le(0, 2);
  header.resize(32, '\0');
  return header + image;
}

}  // namespace mz

}  // namespace archive_test
