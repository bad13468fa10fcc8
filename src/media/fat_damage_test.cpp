// Damaged and hostile FAT images, made byte by byte: every one is read as
// far as it can be, without a crash, a hang or a write outside the image.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "media/fat_drive.h"
#include "support/drive_walk.h"

namespace media {
namespace {

/// A medium in memory that records any attempt to write outside it.
class GuardedSource : public MemoryFatSource {
 public:
  using MemoryFatSource::MemoryFatSource;
  bool writeAt(uint64_t offset, const void* data, size_t n) override {
    // The offset is tested first, so that size() - offset cannot wrap around. A stray write is
    // counted but still passed on; the tests ask for a count of zero at the end.
    if (offset > size() || n > size() - offset) strayWrites++;
    return MemoryFatSource::writeAt(offset, data, n);
  }
  int strayWrites = 0;
};

/// A small FAT12 volume: 512-byte sectors, 1 sector a cluster, 1 reserved
/// sector, 2 FATs of 1 sector, 16 root entries, 64 sectors. The root holds
/// the label DAMAGED, FILE.TXT (700 bytes, clusters 2-3) and SUB (cluster 4)
/// with ., .. and INNER.TXT (10 bytes, cluster 5).
struct Image {
  std::vector<uint8_t> b = std::vector<uint8_t>(64 * 512, 0);
  // One boot sector and two FATs put the root at sector 3; its 16 slots of 32 bytes fill one
  // sector, so data starts at sector 4.
  static constexpr size_t kRoot = 3 * 512;
  // Clusters are numbered from 2: cluster(2) is byte 2048 and cluster(5) byte 3584.
  static constexpr size_t cluster(uint32_t n) { return 4 * 512 + (n - 2) * 512; }

  Image() {
    const uint8_t jump[] = {0xEB, 0x3C, 0x90};
    std::memcpy(&b[0], jump, 3);
    std::memcpy(&b[3], "MSDOS5.0", 8);
    // Fields of the BIOS parameter block by offset: bytes per sector at 11, sectors per cluster at
    // 13, reserved sectors at 14, FATs at 16, root slots at 17, total sectors at 19, sectors per
    // FAT at 22. The damage cases below change these same offsets.
    set16(11, 512);
    b[13] = 1;
    set16(14, 1);
    b[16] = 2;
    set16(17, 16);
    set16(19, 64);
    b[21] = 0xF8;
    set16(22, 1);
    b[38] = 0x29;
    std::memcpy(&b[43], "DAMAGED    FAT12   ", 19);
    b[510] = 0x55;
    b[511] = 0xAA;
    fat(0, 0xFF8);
    fat(1, 0xFFF);
    entry(kRoot, 0, "DAMAGED    ", 0x08, 0, 0);
    entry(kRoot, 1, "FILE    TXT", 0x20, 2, 700);
    fat(2, 3);
    fat(3, 0xFFF);
    for (size_t i = 0; i < 700; ++i) b[cluster(2) + i] = static_cast<uint8_t>('a' + i % 26);
    entry(kRoot, 2, "SUB        ", 0x10, 4, 0);
    fat(4, 0xFFF);
    entry(cluster(4), 0, ".          ", 0x10, 4, 0);
    entry(cluster(4), 1, "..         ", 0x10, 0, 0);
    entry(cluster(4), 2, "INNER   TXT", 0x20, 5, 10);
    fat(5, 0xFFF);
    std::memcpy(&b[cluster(5)], "inner text", 10);
  }
  void set16(size_t at, uint16_t v) { platform::storeLe16(&b[at], v); }
  void fat(uint32_t n, uint16_t v) {
    for (size_t copy = 0; copy < 2; ++copy) {
      // Two entries of 12 bits share three bytes. Entry 2 starts at byte 3 of the FAT and takes
      // the low 12 bits of the pair read there; entry 3 starts at byte 4 and takes the high 12.
      // The mask keeps the neighbour's four bits, so entries can be set in any order and set again
      // later.
      size_t at = 512 + copy * 512 + n + n / 2;
      uint16_t pair = static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
      pair = (n & 1) ? static_cast<uint16_t>((pair & 0x000F) | (v << 4))
                     : static_cast<uint16_t>((pair & 0xF000) | (v & 0x0FFF));
      set16(at, pair);
    }
  }
  void entry(size_t dir, size_t slot, const char* name11, uint8_t attributes, uint16_t first,
             uint32_t size) {
    uint8_t* e = &b[dir + slot * 32];
    std::memset(e, 0, 32);
    // Copies exactly 11 bytes, so a name must be padded to that length and may hold zero bytes.
    std::memcpy(e, name11, 11);
    e[11] = attributes;
    platform::storeLe16(e + 24, 0x2A6F);  // 2001-03-15
    platform::storeLe16(e + 26, first);
    platform::storeLe16(e + 28, static_cast<uint16_t>(size));
    platform::storeLe16(e + 30, static_cast<uint16_t>(size >> 16));
  }
};

/// What a catalogue walk of the drive met: every path, and the bytes of
/// every file. The walk must end, and no file may give more than its size.
platform::DriveWalk walk(platform::Drive& d) {
  platform::DriveWalk w = platform::walkDrive(
      d, {.attributes = platform::kDirectory, .maxDepth = 9, .withinEntrySize = true});
  EXPECT_FALSE(w.endless) << "the walk would not end";
  EXPECT_EQ(w.overran, std::vector<std::string>{}) << "files read past their size";
  return w;
}

std::string letters(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

struct DamageCase {
  const char* name;
  std::function<void(Image&)> damage;
  bool mounted;                    // a file system is found at all
  std::vector<std::string> paths;  // what the walk meets
  std::string fileBytes;           // what \FILE.TXT reads, when it is met
  bool noted;                      // the drive notes a problem
};

const std::vector<std::string> kAll = {"\\FILE.TXT", "\\SUB", "\\SUB\\INNER.TXT"};

// Each case damages a fresh intact image. The bytes expected of FILE.TXT follow from how far its
// chain holds: with the medium cut 100 bytes into cluster 3 it gives 512 + 100 = 612 letters, and
// with a broken link after cluster 2 just 512.
const DamageCase kCases[] = {
    {"intact", [](Image&) {}, true, kAll, letters(700), false},
    {"zero bytes per sector", [](Image& i) { i.set16(11, 0); }, false, {}, "", true},
    {"zero sectors per cluster", [](Image& i) { i.b[13] = 0; }, false, {}, "", true},
    {"three sectors per cluster", [](Image& i) { i.b[13] = 3; }, false, {}, "", true},
    {"no FATs", [](Image& i) { i.b[16] = 0; }, false, {}, "", true},
    {"absurd FAT size",
     [](Image& i) {
       i.b[16] = 255;
       i.set16(22, 0xFFFF);
     },
     false,
     {},
     "",
     true},
    {"no sectors", [](Image& i) { i.set16(19, 0); }, false, {}, "", true},
    {"all zeros", [](Image& i) { std::fill(i.b.begin(), i.b.end(), 0); }, false, {}, "", true},
    {"only the boot sector", [](Image& i) { i.b.resize(512); }, true, {}, "", true},
    {"FAT and root beyond the end",
     [](Image& i) {
       // The larger total lets the layout itself add up; FAT and root then begin at sectors 100
       // and 102 of a medium that has 64.
       i.set16(14, 100);
       i.set16(19, 300);
     },
     true,
     {},
     "",
     true},
    {"root beyond the end",
     [](Image& i) {
       // 4096 slots take 256 sectors. The medium ends 100 bytes into the root, so the three whole
       // slots that survive are the label, FILE.TXT and SUB; the clusters they point to are gone.
       i.set16(17, 4096);
       i.set16(19, 1000);
       i.b.resize(3 * 512 + 100);
     },
     true,
     {"\\FILE.TXT", "\\SUB"},
     "",
     true},
    {"cut inside a file",
     [](Image& i) { i.b.resize(Image::cluster(3) + 100); },
     true,
     {"\\FILE.TXT", "\\SUB"},
     letters(612),
     true},
    {"volume larger than the medium", [](Image& i) { i.set16(19, 4000); }, true, kAll, letters(700),
     true},
    {"chain leaves the volume", [](Image& i) { i.fat(2, 0xFF0); }, true, kAll, letters(512), true},
    {"first cluster outside",
     [](Image& i) { i.entry(Image::kRoot, 1, "FILE    TXT", 0x20, 4000, 700); }, true, kAll, "",
     true},
    {"chain runs into a free cluster", [](Image& i) { i.fat(2, 0); }, true, kAll, letters(512),
     true},
    {"looping file chain",
     [](Image& i) {
       // Clusters 2 and 3 point at each other and the size asks for 5000 bytes. Each cluster is
       // read once, 1024 bytes in all: 700 letters and the 324 zeros behind them.
       i.fat(3, 2);
       i.entry(Image::kRoot, 1, "FILE    TXT", 0x20, 2, 5000);
     },
     true, kAll, letters(700) + std::string(324, '\0'), true},
    {"looping directory chain", [](Image& i) { i.fat(4, 4); }, true, kAll, letters(700), true},
    {"subdirectory points at the root",
     [](Image& i) { i.entry(Image::kRoot, 2, "SUB        ", 0x10, 0, 0); },
     true,
     {"\\FILE.TXT", "\\SUB"},
     letters(700),
     true},
    {"subdirectory points at itself",
     [](Image& i) { i.entry(Image::cluster(4), 3, "LOOP       ", 0x10, 4, 0); },
     true,
     {"\\FILE.TXT", "\\SUB", "\\SUB\\INNER.TXT", "\\SUB\\LOOP"},
     letters(700),
     true},
    {"subdirectory points at an ancestor",
     [](Image& i) {
       i.entry(Image::cluster(4), 3, "DEEP       ", 0x10, 6, 0);
       i.fat(6, 0xFFF);
       i.entry(Image::cluster(6), 0, "BACK       ", 0x10, 4, 0);
     },
     true,
     {"\\FILE.TXT", "\\SUB", "\\SUB\\INNER.TXT", "\\SUB\\DEEP", "\\SUB\\DEEP\\BACK"},
     letters(700),
     true},
    {"control characters and separators in names",
     [](Image& i) {
       i.entry(Image::kRoot, 3, "A\x1B[2J   T\nT", 0x20, 0, 0);
       // This directory shares cluster 4 with SUB but is no ancestor of it, so INNER.TXT is met
       // through both and no problem is noted.
       i.entry(Image::kRoot, 4, "X\\..    \x7F\x01/", 0x10, 4, 0);
       i.entry(Image::kRoot, 5, "        TXT", 0x20, 0, 0);  // blank name: skipped
       // A first byte of 0x05 stands for 0xE5, which would otherwise mark a deleted entry. The
       // literal is split because the E and the 5 that follow would be read as part of the hex
       // escape.
       i.entry(Image::kRoot, 6,
               "\x05"
               "E5NAME    ",
               0x20, 0, 0);
     },
     true,
     {"\\FILE.TXT", "\\SUB", "\\A_[2J.T_T", "\\X___.___",
      "\\\xE5"
      "E5NAME",
      "\\SUB\\INNER.TXT", "\\X___.___\\INNER.TXT"},
     letters(700),
     false},
    {"deleted, long-name and slots after the end",
     [](Image& i) {
       i.entry(Image::kRoot, 3,
               "\xE5"
               "ONE    TXT",
               0x20, 0, 0);
       i.entry(Image::kRoot, 4, "Bl\0o\0n\0g\0\0\0", 0x0F, 0, 0);
       i.entry(Image::kRoot, 6, "AFTER   TXT", 0x20, 0, 0);  // slot 5 is the end
     },
     true, kAll, letters(700), false},
};

class FatDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(FatDamageTest, ReadsWhatItCanAndNeverWritesOutside) {
  const DamageCase& c = GetParam();
  Image image;
  c.damage(image);
  auto source = std::make_shared<GuardedSource>(image.b);
  FatDrive drive([source] { return source; });

  EXPECT_EQ(drive.mounted(), c.mounted);
  platform::DiskSpace space;
  EXPECT_EQ(drive.diskSpace(space), c.mounted);
  if (c.mounted) {
    EXPECT_LE(space.availableClusters, space.totalClusters);
  }
  platform::DriveWalk w = walk(drive);
  EXPECT_EQ(w.paths, c.paths);
  if (w.contents.count("\\FILE.TXT")) {
    EXPECT_EQ(w.contents["\\FILE.TXT"], c.fileBytes);
  }
  EXPECT_EQ(!drive.problems().empty(), c.noted)
      << (drive.problems().empty() ? "" : drive.problems()[0]);

  // Label changes on a damaged medium either work or fail, inside the image.
  if (drive.findVolumeLabel()) {
    drive.renameVolumeLabel("RENAMED");
  } else {
    drive.createVolumeLabel("CREATED");
  }
  drive.reset();
  walk(drive);
  EXPECT_EQ(source->strayWrites, 0);
  EXPECT_EQ(source->size(), image.b.size());
}

INSTANTIATE_TEST_SUITE_P(Images, FatDamageTest, ::testing::ValuesIn(kCases),
                         [](const auto& test_info) {
                           // A gtest parameter name may hold only letters, digits and underscores,
                           // and must be unique: "cut inside a file" becomes cut_inside_a_file.
                           std::string n;
                           for (const char* p = test_info.param.name; *p; ++p) {
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return n;
                         });

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

TEST(FatDamage, LabelBytesAreMadeSafe) {
  Image image;
  image.entry(Image::kRoot, 0, "OK\x1B[1m\r\n  X", 0x08, 0, 0);
  auto source = std::make_shared<GuardedSource>(image.b);
  FatDrive drive([source] { return source; });
  EXPECT_EQ(drive.findVolumeLabel(), std::optional<std::string>("OK_[1m__  X"));
  // The same rule as for names: the characters that would change a path
  // become underscores too; a dot stays (a label is one field).
  image.entry(Image::kRoot, 0, "A*B?C/D.E\x7f|", 0x08, 0, 0);
  auto other = std::make_shared<GuardedSource>(image.b);
  FatDrive second([other] { return other; });
  EXPECT_EQ(second.findVolumeLabel(), std::optional<std::string>("A_B_C_D.E__"));
}

TEST(FatDamage, NewLabelKeepsTheEndOfTheRoot) {
  // The label goes into the first free slot, the end slot here; what lay
  // behind that slot must stay behind the end.
  Image image;
  image.entry(Image::kRoot, 0,
              "\xE5"
              "ONE    TXT",
              0x20, 0, 0);
  image.b[Image::kRoot + 3 * 32] = 0;
  image.entry(Image::kRoot, 4, "GHOST   TXT", 0x20, 0, 0);
  image.entry(Image::kRoot, 0,
              "\xE5"
              "ABEL      ",
              0x08, 0, 0);                              // no label
  // The root is now a deleted entry in slot 0, zeros in slots 1 to 3 and GHOST.TXT in slot 4. Slot
  // 1 is thus the end, and the label must land in slot 0 without disturbing it.
  std::memset(&image.b[Image::kRoot + 32], 0, 3 * 32);  // FILE.TXT, SUB gone
  auto source = std::make_shared<GuardedSource>(image.b);
  FatDrive drive([source] { return source; });
  ASSERT_FALSE(drive.findVolumeLabel());
  ASSERT_TRUE(drive.createVolumeLabel("NEW"));
  EXPECT_EQ(drive.findVolumeLabel(), std::optional<std::string>("NEW        "));
  // 0x16 asks for hidden, system and directory entries as well but not for labels, so the new
  // label does not match either.
  EXPECT_EQ(drive.findFirst("\\*.*", 0x16), nullptr);  // GHOST.TXT stays unseen
  EXPECT_EQ(std::memcmp(&source->bytes()[43], "NEW        ", 11), 0);
  // The slot of a deleted entry is taken before the end slot.
  EXPECT_EQ(source->bytes()[Image::kRoot], 'N');
}

TEST(FatDamage, DosOneFloppyWithoutParameterBlock) {
  // A 160K disk of DOS 1: no BPB, the FAT's media byte tells the layout.
  std::vector<uint8_t> b(320 * 512, 0);
  b[512] = 0xFE;
  b[513] = b[514] = 0xFF;
  const size_t root = 3 * 512;
  std::memcpy(&b[root], "COMMAND COM", 11);
  b[root + 11] = 0x20;
  auto source = std::make_shared<GuardedSource>(b);
  FatDrive drive([source] { return source; });
  platform::DiskSpace space;
  ASSERT_TRUE(drive.diskSpace(space));
  EXPECT_EQ(space.totalClusters, 313);  // (320 - 1 - 2 - 4) sectors of one
  EXPECT_EQ(space.availableClusters, 313);
  platform::DriveWalk w = walk(drive);
  EXPECT_EQ(w.paths, std::vector<std::string>{"\\COMMAND.COM"});
}

TEST(FatDamage, FirstFatPartitionOfAPartitionedMedium) {
  Image volume;
  std::vector<uint8_t> b(64 * 512, 0);
  b[446 + 4] = 0x83;  // a Linux partition first: not ours
  platform::storeLe16(&b[446 + 8], 2);
  b[446 + 16 + 4] = 0x01;  // FAT12 at sector 63
  platform::storeLe16(&b[446 + 16 + 8], 63);
  b[510] = 0x55;
  b[511] = 0xAA;
  b.resize(63 * 512);
  b.insert(b.end(), volume.b.begin(), volume.b.end());
  auto source = std::make_shared<GuardedSource>(b);
  FatDrive drive([source] { return source; });
  platform::DriveWalk w = walk(drive);
  EXPECT_EQ(w.paths, kAll);
  EXPECT_EQ(w.contents["\\SUB\\INNER.TXT"], "inner text");
  ASSERT_TRUE(drive.renameVolumeLabel("PARTED"));
  EXPECT_EQ(std::memcmp(&source->bytes()[63 * 512 + 43], "PARTED     ", 11), 0);
  EXPECT_EQ(std::memcmp(&source->bytes()[63 * 512 + Image::kRoot], "PARTED     ", 11), 0);
}

}  // namespace
}  // namespace media
