// CRC-32 by carry-less multiplication (PCLMULQDQ), after Gopal et al.,
// "Fast CRC computation for generic polynomials using PCLMULQDQ" (Intel,
// 2009). The bytes are taken 16 at a time as polynomials over GF(2): a
// 128-bit piece whose first 64 bits are H and last 64 bits are L, lying D
// bits before another piece, adds to that piece H * x^(D+64) + L * x^D
// modulo the CRC's polynomial, and those two products fit in the 128 bits.
// Four pieces are carried along in parallel (D = 512) and then folded into
// one (D = 128); the last 128 bits are taken through the tables, which
// give the CRC of what the folding has left.

#include "checksum/crc32_steps.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

#define DRAVENTO_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

namespace checksum {
namespace {

/// x^n modulo the CRC polynomial (x^32 + x^26 + ... + 1), as 32 bits with
/// x^31 highest.
constexpr uint32_t powerOfX(int n) {
  uint64_t r = 1;
  for (int i = 0; i < n; ++i) {
    r <<= 1;
    if (r & (uint64_t{1} << 32)) r ^= 0x104C11DB7u;
  }
  return static_cast<uint32_t>(r);
}

/// The multiplier for a power of x in the bit-reflected order that the
/// bytes have (the first bit of the message lowest): the remainder
/// reflected, and doubled, because a product of two reflected 64-bit
/// numbers comes out one place too low. The products for the 64 bits of a
/// piece then land 32 bits apart from where the powers say, so the powers
/// taken are D+32 and D-32.
constexpr uint64_t reflectedMultiplier(int power) {
  const uint32_t r = powerOfX(power);
  uint64_t reflected = 0;
  for (int bit = 0; bit < 32; ++bit) {
    if (r & (1u << bit)) reflected |= uint64_t{1} << (31 - bit);
  }
  return reflected << 1;
}

constexpr uint64_t kFold512High = reflectedMultiplier(512 + 32);  // for H, the first 64 bits
constexpr uint64_t kFold512Low = reflectedMultiplier(512 - 32);   // for L, the last 64 bits
constexpr uint64_t kFold128High = reflectedMultiplier(128 + 32);
constexpr uint64_t kFold128Low = reflectedMultiplier(128 - 32);
static_assert(kFold512High == 0x154442BD4u && kFold128Low == 0x0CCAA009Eu);

/// `piece` moved forward by the distance `multipliers` stand for.
DRAVENTO_CLMUL_TARGET inline __m128i fold(__m128i piece, __m128i multipliers) {
  return _mm_xor_si128(_mm_clmulepi64_si128(piece, multipliers, 0x00),
                       _mm_clmulepi64_si128(piece, multipliers, 0x11));
}

DRAVENTO_CLMUL_TARGET inline __m128i load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

DRAVENTO_CLMUL_TARGET uint32_t foldWithClmul(uint32_t reg, const uint8_t* p, size_t size) {
  const __m128i by512 =
      _mm_set_epi64x(static_cast<long long>(kFold512Low), static_cast<long long>(kFold512High));
  const __m128i by128 =
      _mm_set_epi64x(static_cast<long long>(kFold128Low), static_cast<long long>(kFold128High));
  // The register goes into the message's first 32 bits.
  __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
  __m128i x1 = load(p + 16);
  __m128i x2 = load(p + 32);
  __m128i x3 = load(p + 48);
  for (p += 64, size -= 64; size >= 64; p += 64, size -= 64) {
    x0 = _mm_xor_si128(fold(x0, by512), load(p));
    x1 = _mm_xor_si128(fold(x1, by512), load(p + 16));
    x2 = _mm_xor_si128(fold(x2, by512), load(p + 32));
    x3 = _mm_xor_si128(fold(x3, by512), load(p + 48));
  }
  __m128i x = _mm_xor_si128(fold(x0, by128), x1);
  x = _mm_xor_si128(fold(x, by128), x2);
  x = _mm_xor_si128(fold(x, by128), x3);
  for (; size >= 16; p += 16, size -= 16) x = _mm_xor_si128(fold(x, by128), load(p));
  // What is left is a message of 16 bytes whose CRC, from a register of
  // zero, is the register for all the bytes.
  alignas(16) uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
  return crc32ByTables(0, last, sizeof last);
}

bool processorHasClmul() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  return (c & bit_PCLMUL) && (c & bit_SSE4_1);
}

}  // namespace

Crc32FoldFunction crc32Folding() {
  static const bool available = processorHasClmul();
  return available ? foldWithClmul : nullptr;
}

}  // namespace checksum

#else

namespace checksum {
Crc32FoldFunction crc32Folding() { return nullptr; }
}  // namespace checksum

#endif
