#pragma once
// The ROMs of one or more DATs found by what identifies a dump: its SHA-1,
// or, where a DAT or a catalogue has no SHA-1, its CRC-32 and size.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "checksum/sha1.h"
#include "dat/dat_file.h"

namespace dat {

/// Where a ROM is listed: the DAT (its place among those given), the game
/// in that DAT, the ROM in that game.
struct RomPlace {
  uint32_t dat = 0;
  uint32_t game = 0;
  uint32_t rom = 0;
  bool operator==(const RomPlace&) const = default;
};

class RomIndex {
 public:
  explicit RomIndex(std::vector<DatFile> dats);

  const std::vector<DatFile>& dats() const { return dats_; }
  const DatGame& game(RomPlace place) const { return dats_[place.dat].games[place.game]; }
  const DatRom& rom(RomPlace place) const { return game(place).roms[place.rom]; }

  /// Every ROM with this SHA-1, in the order of the DATs, their games and
  /// their ROMs; empty when there is none.
  std::span<const RomPlace> withSha1(const checksum::Sha1Digest& sha1) const;
  /// Every ROM with this CRC-32 and this size, in the same order.
  std::span<const RomPlace> withCrcAndSize(uint32_t crc32, uint64_t size) const;

 private:
  using CrcAndSize = std::pair<uint32_t, uint64_t>;
  std::vector<DatFile> dats_;
  // Keys sorted, each beside the place it stands for.
  std::vector<checksum::Sha1Digest> sha1Keys_;
  std::vector<RomPlace> sha1Places_;
  std::vector<CrcAndSize> crcKeys_;
  std::vector<RomPlace> crcPlaces_;
};

}  // namespace dat
