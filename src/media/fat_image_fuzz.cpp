// Fuzz target for the FAT image reader: any bytes as a disk image, walked
// the way the catalogue walks a disk, every file read, the label read and
// changed. A write outside the image aborts. The input is tried twice: as
// the image itself, and XORed over a small valid volume, so that a run
// without a corpus still reaches the FAT, the directories and the files.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "media/fat_drive.h"
#include "support/drive_walk.h"

namespace {

/// A medium in memory that stops the run at any write outside it.
class StrictSource : public media::MemoryFatSource {
 public:
  using MemoryFatSource::MemoryFatSource;
  bool writeAt(uint64_t offset, const void* data, size_t n) override {
    if (offset > size() || n > size() - offset) std::abort();
    return MemoryFatSource::writeAt(offset, data, n);
  }
};

/// The catalogue's walk of the drive, which must end (a directory loop
/// that got through would not).
void walk(platform::Drive& d) {
  if (platform::walkDrive(d).endless) std::abort();
}

void putEntry(std::vector<uint8_t>& b, size_t at, const char* name11, uint8_t attributes,
              uint16_t cluster, uint16_t size) {
  std::memcpy(&b[at], name11, 11);
  b[at + 11] = attributes;
  platform::storeLe16(&b[at + 24], 0x2A6F);
  platform::storeLe16(&b[at + 26], cluster);
  platform::storeLe16(&b[at + 28], size);
}

// A 4K FAT12 volume of 128-byte sectors: one reserved sector, one FAT, 8
// root entries (a label, FILE.TXT in clusters 2-3, SUB in cluster 4 with
// INNER.TXT in cluster 5).
std::vector<uint8_t> templateVolume() {
  std::vector<uint8_t> b(4096, 0);
  b[0] = 0xEB;
  platform::storeLe16(&b[11], 128);
  b[13] = 1;
  platform::storeLe16(&b[14], 1);
  b[16] = 1;
  platform::storeLe16(&b[17], 8);
  platform::storeLe16(&b[19], 32);
  b[21] = 0xF8;
  platform::storeLe16(&b[22], 1);
  b[38] = 0x29;
  std::memcpy(&b[43], "FUZZ       ", 11);
  const uint8_t fat[] = {0xF8, 0xFF, 0xFF, 0x03, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF};  // 2->3, 4, 5 end
  std::memcpy(&b[128], fat, sizeof fat);
  putEntry(b, 256, "FUZZ       ", 0x08, 0, 0);
  putEntry(b, 288, "FILE    TXT", 0x20, 2, 200);
  putEntry(b, 320, "SUB        ", 0x10, 4, 0);
  const size_t sub = 512 + 2 * 128;
  putEntry(b, sub, ".          ", 0x10, 4, 0);
  putEntry(b, sub + 32, "..         ", 0x10, 0, 0);
  putEntry(b, sub + 64, "INNER   TXT", 0x20, 5, 10);
  for (size_t i = 0; i < 200; ++i) b[512 + i] = static_cast<uint8_t>('a' + i % 26);
  std::memcpy(&b[512 + 3 * 128], "inner text", 10);
  return b;
}

void exercise(std::vector<uint8_t> image) {
  const size_t size = image.size();
  auto source = std::make_shared<StrictSource>(std::move(image));
  media::FatDrive drive([source] { return source; });
  platform::DiskSpace space;
  if (drive.diskSpace(space) && space.availableClusters > space.totalClusters) std::abort();
  walk(drive);
  if (drive.findVolumeLabel()) {
    drive.renameVolumeLabel("FUZZED");
  } else {
    drive.createVolumeLabel("FUZZED");
  }
  drive.reset();
  walk(drive);
  if (source->size() != size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  exercise(std::vector<uint8_t>(data, data + size));
  static const std::vector<uint8_t> base = templateVolume();
  std::vector<uint8_t> mixed = base;
  if (size > mixed.size()) mixed.resize(size, 0);
  for (size_t i = 0; i < size; ++i) mixed[i] ^= data[i];
  exercise(std::move(mixed));
  return 0;
}
