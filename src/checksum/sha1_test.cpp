/*
 * Checks SHA-1 at two levels: the digest of whole messages against published values, and the block
 * compressions against each other. In between, one message is fed in pieces of many sizes, which
 * must not change its digest.
 */
#include "checksum/sha1.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "checksum/digest_text.h"
#include "checksum/sha1_blocks.h"

namespace checksum {
namespace {

std::string sha1Of(const std::string& text) { return hexText(Sha1::of(text.data(), text.size())); }

// FIPS 180-4's examples and the test vectors published with the standard.
TEST(Sha1, PublishedValues) {
  EXPECT_EQ(sha1Of(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(sha1Of("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // These 56 bytes leave no room for the length in their block, so the padding takes a second one.
  EXPECT_EQ(sha1Of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(sha1Of("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmn"
                   "hijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu"),
            "a49b2446a02c645bf419f995b67091253a04a259");
  // Exactly 15625 blocks, so the padding forms a block of its own.
  EXPECT_EQ(sha1Of(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

// The same seed gives the same bytes on each run, so a failure can be repeated.
std::vector<uint8_t> randomBytes(size_t n, unsigned seed) {
  std::vector<uint8_t> bytes(n);
  std::mt19937 random(seed);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

TEST(Sha1, PiecesOfAnySizeGiveTheWholeDigest) {
  const std::vector<uint8_t> bytes = randomBytes(700, 26);
  const Sha1Digest whole = Sha1::of(bytes.data(), bytes.size());
  // Sizes up to 130 cover pieces shorter than a block, exactly one block, and more than two, so
  // the pending bytes are filled, completed and bypassed in many combinations.
  for (size_t piece = 1; piece <= 130; ++piece) {
    Sha1 sha;
    for (size_t at = 0; at < bytes.size(); at += piece) {
      sha.update(bytes.data() + at, std::min(piece, bytes.size() - at));
    }
    EXPECT_EQ(sha.finish(), whole) << "pieces of " << piece;
  }
  // finish() leaves the hash open for more.
  Sha1 sha;
  // One block is compressed and 36 bytes stay pending when finish() is called.
  sha.update(bytes.data(), 100);
  (void)sha.finish();
  sha.update(bytes.data() + 100, bytes.size() - 100);
  EXPECT_EQ(sha.finish(), whole);
}

// The two compressions agree block for block, whichever of them Sha1 takes.
TEST(Sha1, ShaExtensionsAgreeWithThePlainForm) {
  const Sha1BlockFunction extensions = sha1BlocksShaExtensions();
  if (!extensions) GTEST_SKIP() << "no SHA extensions on this processor";
  const std::vector<uint8_t> bytes = randomBytes(64 * 300, 7);
  for (size_t blocks : {1u, 2u, 3u, 300u}) {
    // Not SHA-1's own starting words: both forms must take any state, and the large values make
    // the 32-bit additions wrap.
    uint32_t plain[5] = {1, 2, 3, 0x80000000u, 0xFFFFFFFFu};
    uint32_t fast[5] = {1, 2, 3, 0x80000000u, 0xFFFFFFFFu};
    sha1BlocksPortable(plain, bytes.data(), blocks);
    extensions(fast, bytes.data(), blocks);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fast[i], plain[i]) << blocks << " blocks, word " << i;
  }
}

}  // namespace
}  // namespace checksum
