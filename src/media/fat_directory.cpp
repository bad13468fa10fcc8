#include "media/fat_directory.h"

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"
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

/// The long name a run of long-name slots spells, gathered as they come:
/// the last part first, each slot numbered one below the one before.
class LongNameSlots {
 public:
  /// Takes the long-name slot `s`.
  void take(const platform::ByteView& s) {
    const uint8_t order = s.u8(0);
    const uint8_t number = order & 0x1F;
    if (order & 0x40) {
      // The last part of a name begins a new run.
      units_.assign(size_t{number} * kUnitsPerSlot, 0xFFFF);
      checksum_ = s.u8(13);
      expected_ = number;
    } else if (expected_ == 0 || number != expected_ || s.u8(13) != checksum_) {
      forget();
      return;
    }
    if (number == 0) {
      forget();
      return;
    }
    static constexpr size_t kOffsets[kUnitsPerSlot] = {1,  3,  5,  7,  9,  14, 16,
                                                       18, 20, 22, 24, 28, 30};
    for (size_t i = 0; i < kUnitsPerSlot; ++i) {
      units_[(number - 1u) * kUnitsPerSlot + i] = s.u16(kOffsets[i]);
    }
    --expected_;
    complete_ = expected_ == 0;
  }
  /// Any other slot ends the run.
  void forget() {
    expected_ = 0;
    complete_ = false;
  }
  /// The name, when a whole run belongs to the entry whose stored 8.3 name
  /// is `stored`; "" otherwise. The run is over either way.
  std::string nameFor(const uint8_t stored[11]) {
    const bool whole = complete_ && checksum_ == shortNameChecksum(stored);
    forget();
    if (!whole) return "";
    std::string utf8;
    for (size_t i = 0; i < units_.size(); ++i) {
      char32_t c = units_[i];
      if (c == 0) break;
      if (c == 0xFFFF) continue;
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < units_.size() && units_[i + 1] >= 0xDC00 &&
          units_[i + 1] < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (units_[++i] - 0xDC00);
      } else if (c >= 0xD800 && c < 0xE000) {
        c = 0xFFFD;  // half a pair
      }
      platform::appendUtf8(utf8, c);
    }
    return platform::safeLongName(utf8);
  }

 private:
  static constexpr size_t kUnitsPerSlot = 13;
  std::vector<uint16_t> units_;
  uint8_t checksum_ = 0;
  uint8_t expected_ = 0;  // the number of the next slot of the run; 0: none
  bool complete_ = false;
};

/// The 8.3 name in the lower case Windows NT marks in byte 12 of an entry
/// (08h: the name, 10h: the extension); "" when it marks none.
std::string markedLowerCase(const std::string& name, uint8_t caseBits) {
  if ((caseBits & 0x18) == 0) return "";
  std::string out = name;
  const size_t dot = out.find('.');
  for (size_t i = 0; i < out.size(); ++i) {
    const bool inBase = dot == std::string::npos || i < dot;
    if ((inBase ? caseBits & 0x08 : caseBits & 0x10) && out[i] >= 'A' && out[i] <= 'Z') {
      out[i] = static_cast<char>(out[i] + 32);
    }
  }
  return platform::safeLongName(out);
}

}  // namespace

uint8_t shortNameChecksum(const uint8_t stored[11]) {
  uint8_t sum = 0;
  for (int i = 0; i < 11; ++i) {
    sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + stored[i]);
  }
  return sum;
}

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
  LongNameSlots longName;
  size_t slots = std::min<size_t>(bytes.size() / 32, kMaxDirectorySlots);
  for (size_t i = 0; i < slots; ++i) {
    platform::ByteView s = bytes.sub(i * 32, 32);
    uint8_t first = s.u8(0);
    if (first == 0x00) break;
    if (first == 0xE5) {
      longName.forget();
      continue;
    }
    uint8_t attributes = s.u8(11);
    if ((attributes & 0x3F) == 0x0F) {
      longName.take(s);
      continue;
    }
    FatEntry e;
    std::memcpy(e.rawName, s.data(), 11);
    if (!(attributes & 0x08)) e.longName = longName.nameFor(e.rawName);
    longName.forget();
    if (e.rawName[0] == 0x05) e.rawName[0] = 0xE5;
    e.attributes = attributes;
    e.time = s.u16(22);
    e.date = s.u16(24);
    e.cluster = s.u16(26);
    e.size = s.u32(28);
    e.slot = static_cast<uint32_t>(i);
    e.name = formatEntryName(e.rawName);
    if (e.longName.empty() && !e.isDotEntry()) e.longName = markedLowerCase(e.name, s.u8(12));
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
