/*
 * Builds two lookup tables over the ROMs of all the DATs, one by SHA-1 and one by CRC-32 with
 * size, and answers queries by binary search. Each table is a sorted list of keys beside a list of
 * places, where the same position belongs to the same ROM. The constructor fills both once.
 */
#include "dat/rom_index.h"

#include <algorithm>

namespace dat {
namespace {

/// Sorts (key, place) pairs by key, places of one key kept in the order
/// they came, into the two parallel lists.
template <typename Key>
void sortInto(std::vector<std::pair<Key, RomPlace>>& pairs, std::vector<Key>& keys,
              std::vector<RomPlace>& places) {
  // Stability matters because only the key is compared: places with equal keys keep the order in
  // which the constructor met them.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  keys.reserve(pairs.size());
  places.reserve(pairs.size());
  for (const auto& [key, place] : pairs) {
    keys.push_back(key);
    places.push_back(place);
  }
}

template <typename Key>
std::span<const RomPlace> placesOf(const std::vector<Key>& keys,
                                   const std::vector<RomPlace>& places, const Key& key) {
  // With keys A, B, B, C a search for B gives positions 1 to 3, so two places from 1 on. An
  // unknown key gives an empty range.
  const auto [first, last] = std::equal_range(keys.begin(), keys.end(), key);
  return std::span<const RomPlace>(places).subspan(static_cast<size_t>(first - keys.begin()),
                                                   static_cast<size_t>(last - first));
}

}  // namespace

RomIndex::RomIndex(std::vector<DatFile> dats) : dats_(std::move(dats)) {
  std::vector<std::pair<checksum::Sha1Digest, RomPlace>> bySha1;
  std::vector<std::pair<CrcAndSize, RomPlace>> byCrc;
  for (uint32_t d = 0; d < dats_.size(); ++d) {
    const std::vector<DatGame>& games = dats_[d].games;
    for (uint32_t g = 0; g < games.size(); ++g) {
      for (uint32_t r = 0; r < games[g].roms.size(); ++r) {
        const DatRom& rom = games[g].roms[r];
        const RomPlace place{d, g, r};
        // A ROM may enter both tables, one or neither.
        if (rom.sha1) bySha1.push_back({*rom.sha1, place});
        if (rom.crc32 && rom.size) byCrc.push_back({{*rom.crc32, *rom.size}, place});
      }
    }
  }
  sortInto(bySha1, sha1Keys_, sha1Places_);
  sortInto(byCrc, crcKeys_, crcPlaces_);
}

// The span points into the index's own list, so it is good only while the index lives.
std::span<const RomPlace> RomIndex::withSha1(const checksum::Sha1Digest& sha1) const {
  return placesOf(sha1Keys_, sha1Places_, sha1);
}

std::span<const RomPlace> RomIndex::withCrcAndSize(uint32_t crc32, uint64_t size) const {
  return placesOf(crcKeys_, crcPlaces_, CrcAndSize{crc32, size});
}

}  // namespace dat
