/*
 * Turns the raw bytes of a medium into a checked FAT12 or FAT16 layout, then answers questions
 * about cluster chains from a copy of the allocation table. Opening a volume locates its boot
 * sector, derives the geometry from it and loads the first FAT into memory; entry look-ups, chain
 * walks and the free count then work on that copy without touching the source. The geometry checks
 * must come first, because the later divisions, offsets and table sizes rely on their ranges. A
 * string in the problem list may be a mere warning: the returned geometry or volume tells success
 * from failure.
 */
#include "media/fat_volume.h"

namespace media {

namespace {

bool powerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Works out the cluster count and the FAT type from the raw numbers; false
// with a reason when they do not describe a volume.
bool completeGeometry(FatGeometry& g, std::string& problem) {
  if (!powerOfTwo(g.bytesPerSector) || g.bytesPerSector < 128 || g.bytesPerSector > 4096) {
    problem = "bytes per sector is not 128 to 4096";
    return false;
  }
  if (!powerOfTwo(g.sectorsPerCluster) || g.sectorsPerCluster > 128) {
    problem = "sectors per cluster is not a power of two up to 128";
    return false;
  }
  if (g.reservedSectors == 0 || g.fatCount == 0 || g.fatCount > 16) {
    problem = "no reserved sector or an impossible number of FATs";
    return false;
  }
  if (g.sectorsPerFat == 0) {
    problem = "no FAT12 or FAT16 allocation table (FAT32 is not read)";
    return false;
  }
  if (g.rootEntries == 0 || g.totalSectors == 0) {
    problem = "no root directory or no sectors";
    return false;
  }
  // Entries take 32 bytes each and a partly filled sector counts whole, so the sum rounds up: 224
  // entries of 512-byte sectors give 14.
  uint64_t rootSectors = (uint64_t{g.rootEntries} * 32 + g.bytesPerSector - 1) / g.bytesPerSector;
  uint64_t meta =
      uint64_t{g.reservedSectors} + uint64_t{g.fatCount} * g.sectorsPerFat + rootSectors;
  // Also keeps the unsigned subtraction below from wrapping round.
  if (meta >= g.totalSectors) {
    problem = "the FATs and root directory fill the whole volume";
    return false;
  }
  uint64_t clusters = (g.totalSectors - meta) / g.sectorsPerCluster;
  if (clusters == 0) {
    problem = "the volume has no data cluster";
    return false;
  }
  if (clusters >= 65525) {
    problem = "too many clusters for FAT16 (FAT32 is not read)";
    return false;
  }
  g.clusterCount = static_cast<uint32_t>(clusters);
  // The cluster count alone decides the type. With 2880 sectors, 1 reserved, two FATs of 9 and 14
  // root sectors, 2847 clusters remain, hence 12 bits. This must precede the trimming below, which
  // would otherwise be able to turn a FAT16 volume into FAT12.
  g.fatBits = clusters < 4085 ? 12 : 16;
  uint64_t capacity = uint64_t{g.sectorsPerFat} * g.bytesPerSector * 8 / g.fatBits;
  if (capacity < 3) {
    problem = "the FAT is too small for any cluster";
    return false;
  }
  // Entries 0 and 1 stand for no cluster, hence the 2. Trimming the count still succeeds, so the
  // text set here is a warning.
  if (uint64_t{g.clusterCount} + 2 > capacity) {
    g.clusterCount = static_cast<uint32_t>(capacity - 2);
    problem = "the FAT is smaller than the volume; clusters beyond it are ignored";
  }
  return true;
}

}  // namespace

std::optional<FatGeometry> parseBootSector(platform::ByteView s, std::string& problem) {
  problem.clear();
  if (!s.contains(0, 64)) {
    problem = "the boot sector is cut short";
    return std::nullopt;
  }
  FatGeometry g;
  g.bytesPerSector = s.u16(11);
  g.sectorsPerCluster = s.u8(13);
  g.reservedSectors = s.u16(14);
  g.fatCount = s.u8(16);
  g.rootEntries = s.u16(17);
  g.totalSectors = s.u16(19);
  // A zero 16-bit count means that the 32-bit field holds the size.
  if (g.totalSectors == 0) g.totalSectors = s.u32(32);
  g.media = s.u8(21);
  g.sectorsPerFat = s.u16(22);
  g.hasLabelField = s.u8(38) == 0x29;
  std::string note;
  if (!completeGeometry(g, note)) {
    problem = note;
    return std::nullopt;
  }
  problem = note;
  return g;
}

std::optional<FatGeometry> legacyFloppyGeometry(uint8_t media) {
  struct Layout {
    uint8_t media;
    uint32_t sectorsPerCluster, rootEntries, totalSectors, sectorsPerFat;
  };
  static const Layout layouts[] = {
      {0xFE, 1, 64, 320, 1},   // 160K, single sided
      {0xFC, 1, 64, 360, 2},   // 180K, single sided
      {0xFF, 2, 112, 640, 1},  // 320K, double sided
      {0xFD, 2, 112, 720, 2},  // 360K, double sided
  };
  for (const Layout& l : layouts) {
    if (l.media != media) continue;
    FatGeometry g;
    g.bytesPerSector = 512;
    g.sectorsPerCluster = l.sectorsPerCluster;
    g.reservedSectors = 1;
    g.fatCount = 2;
    g.rootEntries = l.rootEntries;
    g.totalSectors = l.totalSectors;
    g.sectorsPerFat = l.sectorsPerFat;
    g.media = media;
    std::string unused;
    // Fills in the cluster count and FAT width, which the table leaves out.
    if (completeGeometry(g, unused)) return g;
  }
  return std::nullopt;
}

std::optional<FatGeometry> locateVolume(FatSource& source, std::vector<std::string>& problems) {
  // Two 512-byte sectors: the second holds the start of the FAT on a floppy without a parameter
  // block.
  uint8_t first[1024] = {};
  size_t got = source.readAt(0, first, sizeof first);
  platform::ByteView view(first, got);
  std::string problem;
  if (auto g = parseBootSector(view, problem)) {
    if (!problem.empty()) problems.push_back(problem);
    return g;
  }
  // Kept aside because parsing a partition overwrites the reason, while the closing message is
  // about sector 0.
  std::string bootProblem = problem;

  // A partitioned medium: the first FAT12 or FAT16 partition of the MBR.
  if (view.u8(510) == 0x55 && view.u8(511) == 0xAA) {
    for (size_t i = 0; i < 4; ++i) {
      size_t e = 446 + 16 * i;
      uint8_t type = view.u8(e + 4);
      static const uint8_t fatTypes[] = {0x01, 0x04, 0x06, 0x0E, 0x11, 0x14, 0x16, 0x1E};
      bool fat = false;
      for (uint8_t t : fatTypes) fat = fat || t == type;
      uint32_t start = view.u32(e + 8);
      if (!fat || start == 0) continue;
      uint64_t offset = uint64_t{start} * 512;
      uint8_t sector[512] = {};
      size_t k = source.readAt(offset, sector, sizeof sector);
      if (auto g = parseBootSector(platform::ByteView(sector, k), problem)) {
        if (!problem.empty()) problems.push_back(problem);
        // The parser leaves this at 0; the FAT, root and data offsets are all built on it.
        g->volumeOffset = offset;
        return g;
      }
      problems.push_back("partition " + std::to_string(i + 1) + ": " + problem);
      break;  // only the first FAT partition counts
    }
  }

  // A DOS 1 floppy: no parameter block, the media byte opens the FAT.
  if (view.u8(513) == 0xFF && view.u8(514) == 0xFF) {
    if (auto g = legacyFloppyGeometry(view.u8(512))) return g;
  }
  problems.push_back("no FAT file system: " + bootProblem);
  return std::nullopt;
}

std::shared_ptr<FatVolume> FatVolume::open(std::shared_ptr<FatSource> source,
                                           std::vector<std::string>& problems) {
  if (!source) return nullptr;
  std::optional<FatGeometry> g = locateVolume(*source, problems);
  if (!g) return nullptr;
  std::shared_ptr<FatVolume> volume(new FatVolume(source, *g));
  uint64_t entries = uint64_t{g->clusterCount} + 2;
  // Two FAT12 entries share three bytes, rounded up for an odd count: 2849 entries need 4274
  // bytes.
  size_t wanted = static_cast<size_t>(g->fatBits == 12 ? (entries * 3 + 1) / 2 : entries * 2);
  volume->fat_.resize(wanted);
  size_t got = source->readAt(g->fatOffset(), volume->fat_.data(), wanted);
  // Cutting the table to what arrived lets entry look-ups report the lost part as unreadable
  // instead of as zeros, which would pass for free clusters. The volume still opens.
  volume->fat_.resize(got);
  if (got < wanted) problems.push_back("the FAT runs past the end of the medium");
  uint64_t end = g->volumeOffset + uint64_t{g->totalSectors} * g->bytesPerSector;
  if (end > source->size()) problems.push_back("the medium ends before the volume does");
  if (g->rootOffset() + g->rootBytes() > source->size()) {
    problems.push_back("the root directory runs past the end of the medium");
  }
  return volume;
}

uint32_t FatVolume::fatEntry(uint32_t cluster, bool& readable) const {
  platform::ByteView fat(fat_.data(), fat_.size());
  if (geometry_.fatBits == 16) {
    size_t at = size_t{cluster} * 2;
    readable = fat.contains(at, 2);
    return fat.u16(at);
  }
  // Entries lie 1.5 bytes apart: cluster 2 takes the low 12 bits of the pair at byte 3, cluster 3
  // the high 12 bits of the pair at byte 4.
  size_t at = size_t{cluster} + cluster / 2;
  readable = fat.contains(at, 2);
  uint16_t pair = fat.u16(at);
  return (cluster & 1) ? pair >> 4 : pair & 0x0FFF;
}

ChainStep FatVolume::step(uint32_t cluster, uint32_t& next) const {
  bool readable = false;
  uint32_t v = fatEntry(cluster, readable);
  next = 0;
  if (!readable) return ChainStep::Broken;
  uint32_t endMark = geometry_.fatBits == 16 ? 0xFFF8 : 0xFF8;
  // Tested before the range check, which would call an end mark broken, since it lies above the
  // highest cluster number.
  if (v >= endMark) return ChainStep::End;
  if (!geometry_.validCluster(v)) return ChainStep::Broken;  // free, reserved, bad, out of range
  next = v;
  return ChainStep::Next;
}

std::vector<uint32_t> FatVolume::chain(uint32_t first, size_t limit, bool& broken) const {
  std::vector<uint32_t> clusters;
  broken = false;
  if (!geometry_.validCluster(first)) {
    broken = true;
    return clusters;
  }
  // Indexed by cluster number; the checks on the first cluster and in the step keep each index
  // within it.
  std::vector<bool> seen(size_t{geometry_.maxCluster()} + 1, false);
  uint32_t current = first;
  while (clusters.size() < limit) {
    clusters.push_back(current);
    seen[current] = true;
    // Leaves before the next link is examined, so reaching the limit does not count as broken.
    if (clusters.size() == limit) break;
    uint32_t next = 0;
    ChainStep s = step(current, next);
    if (s == ChainStep::End) break;
    // A loop such as 5, 6, 5 yields 5 and 6 and is marked broken.
    if (s == ChainStep::Broken || seen[next]) {
      broken = true;
      break;
    }
    current = next;
  }
  return clusters;
}

uint32_t FatVolume::freeClusters() const {
  uint32_t free = 0;
  for (uint32_t c = 2; c <= geometry_.maxCluster(); ++c) {
    bool readable = false;
    // The look-up has to stand first, as it sets the flag tested after it.
    if (fatEntry(c, readable) == 0 && readable) ++free;
  }
  return free;
}

}  // namespace media
