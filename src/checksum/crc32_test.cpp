#include "checksum/crc32.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "checksum/crc32_steps.h"

namespace checksum {
namespace {

uint32_t crcOf(const std::string& text) { return Crc32::of(text.data(), text.size()); }

TEST(Crc32, PublishedValues) {
  EXPECT_EQ(crcOf(""), 0x00000000u);
  EXPECT_EQ(crcOf("a"), 0xE8B7BE43u);
  EXPECT_EQ(crcOf("123456789"), 0xCBF43926u);  // the check value of CRC-32/ISO-HDLC
  EXPECT_EQ(crcOf("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
  EXPECT_EQ(crcOf(std::string(32, '\0')), 0x190A55ADu);
  EXPECT_EQ(crcOf(std::string(32, '\xFF')), 0xFF6CAB0Bu);
}

TEST(Crc32, PiecesOfAnySizeGiveTheWholeCrc) {
  std::vector<uint8_t> bytes(1000);
  std::mt19937 random(26);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  const uint32_t whole = Crc32::of(bytes.data(), bytes.size());
  for (size_t piece = 1; piece <= 17; ++piece) {
    Crc32 crc;
    for (size_t at = 0; at < bytes.size(); at += piece) {
      crc.update(bytes.data() + at, std::min(piece, bytes.size() - at));
    }
    EXPECT_EQ(crc.finish(), whole) << "pieces of " << piece;
  }
  // finish() leaves the CRC open for more.
  Crc32 crc;
  crc.update(bytes.data(), 10);
  (void)crc.finish();
  crc.update(bytes.data() + 10, bytes.size() - 10);
  EXPECT_EQ(crc.finish(), whole);
}

// The folding and the tables agree on every length it takes, from any
// register, whichever of them Crc32 uses.
TEST(Crc32, FoldingAgreesWithTheTables) {
  const Crc32FoldFunction fold = crc32Folding();
  if (!fold) GTEST_SKIP() << "no carry-less multiplication on this processor";
  std::vector<uint8_t> bytes(4096 + 3);
  std::mt19937 random(11);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  for (uint32_t reg : {0u, 0xFFFFFFFFu, 0x12345678u}) {
    for (size_t size = 64; size <= 4096; size += size < 256 ? 16 : 208) {
      for (size_t offset : {0u, 3u}) {  // and from an address off the 16-byte grid
        EXPECT_EQ(fold(reg, bytes.data() + offset, size),
                  crc32ByTables(reg, bytes.data() + offset, size))
            << size << " bytes from " << offset << ", register " << reg;
      }
    }
  }
}

}  // namespace
}  // namespace checksum
