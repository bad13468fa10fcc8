/*
 * Turns the 32-byte slots of a FAT directory into FatEntry records and fetches the raw bytes they
 * come from. readRootDirectory() reads one fixed region and readSubdirectory() follows a cluster
 * chain; both hand back whole slots and flag a short result as damaged. parseDirectory() then
 * walks such bytes slot by slot and has formatEntryName() build the name, which relies on field()
 * for its two parts.
 */
#include "media/fat_directory.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_names.h"

namespace media {

namespace {

// A field without its trailing blanks, made safe; a dot inside a field
// would read as the one between name and extension.
std::string field(const uint8_t* p, size_t width) {
  size_t n = width;
  while (n > 0 && p[n - 1] == ' ') --n;
  std::string out;
  for (size_t i = 0; i < n; ++i)
    out += p[i] == '.' ? '_' : platform::safeNameByte(static_cast<char>(p[i]));
  return out;
}

}  // namespace

std::string formatEntryName(const uint8_t raw[11]) {
  static const uint8_t dot[11] = {'.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  static const uint8_t dotdot[11] = {'.', '.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  // Compared before field() runs, which would turn the dots into '_'.
  if (std::memcmp(raw, dot, 11) == 0) return ".";
  if (std::memcmp(raw, dotdot, 11) == 0) return "..";
  std::string base = field(raw, 8);
  // A leading blank makes a name no path can reach.
  if (base.empty() || raw[0] == ' ') return "";
  std::string ext = field(raw + 8, 3);
  return ext.empty() ? base : base + "." + ext;
}

std::vector<FatEntry> parseDirectory(platform::ByteView bytes) {
  std::vector<FatEntry> entries;
  size_t slots = std::min<size_t>(bytes.size() / 32, kMaxDirectorySlots);
  for (size_t i = 0; i < slots; ++i) {
    platform::ByteView s = bytes.sub(i * 32, 32);
    uint8_t first = s.u8(0);
    if (first == 0x00) break;
    if (first == 0xE5) continue;
    uint8_t attributes = s.u8(11);
    if ((attributes & 0x3F) == 0x0F) continue;  // long-name slot
    FatEntry e;
    std::memcpy(e.rawName, s.data(), 11);
    // Done after the E5h test above: a stored 05h stands for a real first byte E5h and must not
    // pass for a deleted slot.
    if (e.rawName[0] == 0x05) e.rawName[0] = 0xE5;
    e.attributes = attributes;
    e.time = s.u16(22);
    e.date = s.u16(24);
    e.cluster = s.u16(26);
    e.size = s.u32(28);
    e.slot = static_cast<uint32_t>(i);
    e.name = formatEntryName(e.rawName);
    if (e.name.empty()) {
      if (!e.isLabel()) continue;  // a label may be blank; it is found by attribute
      e.name.push_back('_');
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

FatDirectoryData readRootDirectory(FatVolume& volume) {
  const FatGeometry& g = volume.geometry();
  FatDirectoryData d;
  d.bytes.resize(g.rootBytes());
  size_t got = volume.read(g.rootOffset(), d.bytes.data(), d.bytes.size());
  // A partial last slot is dropped: 100 bytes read leave 96, three slots.
  got -= got % 32;
  d.damaged = got < d.bytes.size();
  d.bytes.resize(got);
  return d;
}

FatDirectoryData readSubdirectory(FatVolume& volume, uint32_t firstCluster) {
  const FatGeometry& g = volume.geometry();
  FatDirectoryData d;
  // With 1024-byte clusters this is 65536 * 32 / 1024 = 2048 clusters. The lower bound of 1 keeps
  // the limit from reaching zero when a cluster is larger than the whole allowance.
  size_t limit = std::max<size_t>(1, size_t{kMaxDirectorySlots} * 32 / g.clusterBytes());
  bool broken = false;
  std::vector<uint32_t> clusters = volume.chain(firstCluster, limit, broken);
  d.damaged = broken;
  for (uint32_t c : clusters) {
    size_t at = d.bytes.size();
    d.bytes.resize(at + g.clusterBytes());
    size_t got = volume.read(g.clusterOffset(c), d.bytes.data() + at, g.clusterBytes());
    got -= got % 32;
    d.bytes.resize(at + got);
    d.clusterOffsets.push_back(g.clusterOffset(c));
    if (got < g.clusterBytes()) {
      d.damaged = true;
      break;
    }
  }
  return d;
}

}  // namespace media
