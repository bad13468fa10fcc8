// Feeds arbitrary bytes to the DAT reader, as they are and inside the
// opening of a DAT (so that the fuzzer reaches the games and ROMs sooner).
// Whatever it accepts must index: every ROM with a SHA-1 is found by it,
// and every ROM with a CRC-32 and a size by those.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "dat/dat_reader.h"
#include "dat/rom_index.h"

namespace {

void readAndIndex(std::span<const uint8_t> bytes) {
  dat::DatLimits limits;
  limits.maxRoms = 10000;
  dat::DatFile file;
  const platform::Status status = dat::readDat(bytes, file, limits);
  if (!status.ok()) {
    if (status.message().empty()) std::abort();
    return;
  }
  const dat::RomIndex index({file});
  const std::vector<dat::DatGame>& games = index.dats()[0].games;
  for (uint32_t g = 0; g < games.size(); ++g) {
    if (games[g].name.empty()) std::abort();
    for (uint32_t r = 0; r < games[g].roms.size(); ++r) {
      const dat::DatRom& rom = games[g].roms[r];
      const dat::RomPlace place{0, g, r};
      if (rom.name.empty()) std::abort();
      if (rom.sha1) {
        const auto found = index.withSha1(*rom.sha1);
        if (std::find(found.begin(), found.end(), place) == found.end()) std::abort();
      }
      if (rom.crc32 && rom.size) {
        const auto found = index.withCrcAndSize(*rom.crc32, *rom.size);
        if (std::find(found.begin(), found.end(), place) == found.end()) std::abort();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readAndIndex(std::span(data, size));
  std::string inside = "<?xml version=\"1.0\"?><datafile><game name=\"g\"><rom name=\"r\" ";
  inside.append(reinterpret_cast<const char*>(data), size);
  readAndIndex(std::span(reinterpret_cast<const uint8_t*>(inside.data()), inside.size()));
  return 0;
}
