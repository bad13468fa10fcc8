#include "checksum/sha1_blocks.h"

#include <bit>

// The rounds are forced inline: as calls, the working variables would live
// in memory and the plain form would run at half its speed.
#define DRAVENTO_INLINE [[gnu::always_inline]] inline

namespace checksum {
namespace {

constexpr uint32_t kRoundConstant[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};

/// The round function of the four stages of twenty rounds: choose, parity,
/// majority, parity.
template <int Stage>
DRAVENTO_INLINE uint32_t mix(uint32_t b, uint32_t c, uint32_t d) {
  if constexpr (Stage == 0) {
    return d ^ (b & (c ^ d));
  } else if constexpr (Stage == 2) {
    return (b & c) | (d & (b | c));
  } else {
    return b ^ c ^ d;
  }
}

DRAVENTO_INLINE uint32_t loadBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

/// The message schedule's word for `round`, kept in a ring of sixteen.
DRAVENTO_INLINE uint32_t word(uint32_t* w, int round) {
  if (round < 16) return w[round];
  uint32_t& slot = w[round & 15];
  slot = std::rotl(w[(round + 13) & 15] ^ w[(round + 8) & 15] ^ w[(round + 2) & 15] ^ slot, 1);
  return slot;
}

template <int Stage>
DRAVENTO_INLINE void oneRound(uint32_t a, uint32_t& b, uint32_t c, uint32_t d, uint32_t& e,
                              uint32_t w) {
  e += std::rotl(a, 5) + mix<Stage>(b, c, d) + kRoundConstant[Stage] + w;
  b = std::rotl(b, 30);
}

/// Five rounds from `round` on. The five working variables take each
/// other's places from one round to the next; naming them anew in each of
/// the five saves moving them.
template <int Stage>
DRAVENTO_INLINE void fiveRounds(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, uint32_t& e,
                                uint32_t* w, int round) {
  oneRound<Stage>(a, b, c, d, e, word(w, round));
  oneRound<Stage>(e, a, b, c, d, word(w, round + 1));
  oneRound<Stage>(d, e, a, b, c, word(w, round + 2));
  oneRound<Stage>(c, d, e, a, b, word(w, round + 3));
  oneRound<Stage>(b, c, d, e, a, word(w, round + 4));
}

}  // namespace

void sha1BlocksPortable(uint32_t state[5], const uint8_t* data, size_t blocks) {
  for (; blocks > 0; --blocks, data += 64) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i) w[i] = loadBe32(data + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    fiveRounds<0>(a, b, c, d, e, w, 0);
    fiveRounds<0>(a, b, c, d, e, w, 5);
    fiveRounds<0>(a, b, c, d, e, w, 10);
    fiveRounds<0>(a, b, c, d, e, w, 15);
    fiveRounds<1>(a, b, c, d, e, w, 20);
    fiveRounds<1>(a, b, c, d, e, w, 25);
    fiveRounds<1>(a, b, c, d, e, w, 30);
    fiveRounds<1>(a, b, c, d, e, w, 35);
    fiveRounds<2>(a, b, c, d, e, w, 40);
    fiveRounds<2>(a, b, c, d, e, w, 45);
    fiveRounds<2>(a, b, c, d, e, w, 50);
    fiveRounds<2>(a, b, c, d, e, w, 55);
    fiveRounds<3>(a, b, c, d, e, w, 60);
    fiveRounds<3>(a, b, c, d, e, w, 65);
    fiveRounds<3>(a, b, c, d, e, w, 70);
    fiveRounds<3>(a, b, c, d, e, w, 75);
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
  }
}

Sha1BlockFunction sha1BlocksFastest() {
  if (Sha1BlockFunction extensions = sha1BlocksShaExtensions()) return extensions;
  return sha1BlocksPortable;
}

}  // namespace checksum
