/*
 * Builds an index over two small DATs and checks lookups by SHA-1 and by CRC-32 with size. The
 * same content appears three times across games and DATs, so the order of the places found can be
 * checked as well.
 */
#include "dat/rom_index.h"

#include <gtest/gtest.h>

#include "checksum/sha1.h"

namespace dat {
namespace {

// Leaves crc32 unset, so these ROMs can be found by SHA-1 alone.
DatRom romOf(const char* name, const std::string& bytes) {
  DatRom rom;
  rom.name = name;
  rom.size = bytes.size();
  rom.sha1 = checksum::Sha1::of(bytes.data(), bytes.size());
  return rom;
}

TEST(RomIndex, FindsEveryRomBySha1OrByCrcAndSize) {
  DatFile first;
  first.games.push_back({"Game A", "", {romOf("a1", "one"), romOf("a2", "two")}});
  first.games.push_back({"Game A (alt)", "", {romOf("b1", "one")}});
  DatFile second;
  DatRom crcOnly;
  crcOnly.name = "c1";
  crcOnly.crc32 = 0xCBF43926u;
  crcOnly.size = 9;
  DatRom nothing;  // a nodump: nothing to find it by
  nothing.name = "c2";
  second.games.push_back({"Game C", "", {crcOnly, nothing, romOf("c3", "one")}});

  const RomIndex index({first, second});
  const checksum::Sha1Digest one = checksum::Sha1::of("one", 3);
  const auto found = index.withSha1(one);
  // An ASSERT, since the lines below index into found.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], (RomPlace{0, 0, 0}));  // the DATs', games' and ROMs' order
  EXPECT_EQ(found[1], (RomPlace{0, 1, 0}));
  // Second DAT, first game, third ROM: the two ROMs before it have no SHA-1 but still count in its
  // place.
  EXPECT_EQ(found[2], (RomPlace{1, 0, 2}));
  EXPECT_EQ(index.game(found[1]).name, "Game A (alt)");
  EXPECT_EQ(index.rom(found[2]).name, "c3");
  EXPECT_TRUE(index.withSha1(checksum::Sha1::of("three", 5)).empty());

  const auto byCrc = index.withCrcAndSize(0xCBF43926u, 9);
  ASSERT_EQ(byCrc.size(), 1u);
  EXPECT_EQ(index.rom(byCrc[0]).name, "c1");
  EXPECT_TRUE(index.withCrcAndSize(0xCBF43926u, 10).empty());  // the size counts too
}

}  // namespace
}  // namespace dat
