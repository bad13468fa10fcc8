// SHA-1 with the x86 SHA extensions: each sha1rnds4 does four rounds, and
// sha1msg1, sha1msg2 and sha1nexte build the message schedule four words
// at a time. Compiled for those instructions alone and taken only when the
// processor says it has them.

#include "checksum/sha1_blocks.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

#include <utility>

#define DRAVENTO_SHA_TARGET __attribute__((target("sha,sse4.1")))

namespace checksum {
namespace {

struct Lanes {
  __m128i abcd;
  __m128i e[2];    // e in turn with the abcd of four rounds back
  __m128i msg[4];  // the schedule, four words to a lane, in a ring
};

/// Rounds 4g to 4g+3, and the schedule's part that is due meanwhile: the
/// words of group g+1 completed, of g+2 and g+3 begun.
template <int G>
DRAVENTO_SHA_TARGET inline void group(Lanes& s) {
  __m128i& next = s.e[G % 2];
  if constexpr (G == 0) {
    next = _mm_add_epi32(next, s.msg[0]);
  } else {
    next = _mm_sha1nexte_epu32(next, s.msg[G % 4]);
  }
  s.e[(G + 1) % 2] = s.abcd;
  if constexpr (G >= 3 && G <= 18) {
    s.msg[(G + 1) % 4] = _mm_sha1msg2_epu32(s.msg[(G + 1) % 4], s.msg[G % 4]);
  }
  s.abcd = _mm_sha1rnds4_epu32(s.abcd, next, G / 5);
  if constexpr (G >= 1 && G <= 16) {
    s.msg[(G + 3) % 4] = _mm_sha1msg1_epu32(s.msg[(G + 3) % 4], s.msg[G % 4]);
  }
  if constexpr (G >= 2 && G <= 17) {
    s.msg[(G + 2) % 4] = _mm_xor_si128(s.msg[(G + 2) % 4], s.msg[G % 4]);
  }
}

template <int... G>
DRAVENTO_SHA_TARGET inline void allGroups(Lanes& s, std::integer_sequence<int, G...>) {
  (group<G>(s), ...);
}

DRAVENTO_SHA_TARGET void blocksWithExtensions(uint32_t state[5], const uint8_t* data,
                                              size_t blocks) {
  // Bytes to big-endian words, and the words to the lanes' order (word 0 in
  // the top lane).
  const __m128i order = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
  Lanes s;
  s.abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
  __m128i e = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  for (; blocks > 0; --blocks, data += 64) {
    const __m128i abcdBefore = s.abcd;
    const __m128i eBefore = e;
    for (int i = 0; i < 4; ++i) {
      s.msg[i] =
          _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), order);
    }
    s.e[0] = e;
    allGroups(s, std::make_integer_sequence<int, 20>{});
    // After group 19 (odd), e[0] holds the abcd of four rounds back.
    e = _mm_sha1nexte_epu32(s.e[0], eBefore);
    s.abcd = _mm_add_epi32(s.abcd, abcdBefore);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(s.abcd, 0x1B));
  state[4] = static_cast<uint32_t>(_mm_extract_epi32(e, 3));
}

bool processorHasShaExtensions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool sse41 = c & bit_SSE4_1;
  const bool ssse3 = c & bit_SSSE3;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return sse41 && ssse3 && (b & bit_SHA);
}

}  // namespace

Sha1BlockFunction sha1BlocksShaExtensions() {
  static const bool available = processorHasShaExtensions();
  return available ? blocksWithExtensions : nullptr;
}

}  // namespace checksum

#else

namespace checksum {
Sha1BlockFunction sha1BlocksShaExtensions() { return nullptr; }
}  // namespace checksum

#endif
