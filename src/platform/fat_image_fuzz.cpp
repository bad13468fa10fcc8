// Fuzz target for the FAT image reader: any bytes as a disk image, walked
// the way the catalogue walks a disk, every file read, the label read and
// changed. A write outside the image aborts.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/fat_drive.h"

namespace {

/// A medium in memory that stops the run at any write outside it.
class StrictSource : public platform::MemoryFatSource {
 public:
  using MemoryFatSource::MemoryFatSource;
  bool writeAt(uint64_t offset, const void* data, size_t n) override {
    if (offset > size() || n > size() - offset) std::abort();
    return MemoryFatSource::writeAt(offset, data, n);
  }
};

void walk(platform::Drive& d, const std::string& dir, int depth) {
  if (depth > 40) std::abort();  // a directory loop got through
  auto search = d.findFirst(dir + "*.*", platform::kDirectory | platform::kHidden | platform::kSystem);
  if (!search) return;
  platform::FoundEntry e;
  std::vector<std::string> subdirs;
  while (search->next(e)) {
    std::string name = e.name;
    if (name.empty() || name[0] == '.') continue;
    if (e.attributes & platform::kDirectory) {
      subdirs.push_back(name);
    } else if (auto f = d.open(dir + name, platform::OpenMode::Read)) {
      // Two entries may carry the same name; the first is opened, as DOS
      // does, so the size of this one says nothing.
      char buf[512];
      while (f->read(buf, sizeof buf) > 0) {
      }
      f->getByte();
    }
  }
  for (const std::string& s : subdirs) walk(d, dir + s + "\\", depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto source = std::make_shared<StrictSource>(std::vector<uint8_t>(data, data + size));
  platform::FatDrive drive([source] { return source; });
  platform::DiskSpace space;
  if (drive.diskSpace(space) && space.availableClusters > space.totalClusters) std::abort();
  walk(drive, "\\", 0);
  if (drive.findVolumeLabel()) {
    drive.renameVolumeLabel("FUZZED");
  } else {
    drive.createVolumeLabel("FUZZED");
  }
  drive.reset();
  walk(drive, "\\", 0);
  if (source->size() != size) std::abort();
  return 0;
}
