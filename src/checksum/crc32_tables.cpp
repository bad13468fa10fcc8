#include <array>

#include "checksum/crc32_steps.h"
#include "platform/byte_view.h"

namespace checksum {
namespace {

// Table k gives the register for a byte followed by k zero bytes, so that
// eight bytes are taken in one step ("slicing by eight").
using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables makeTables() {
  Tables t{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    uint32_t crc = byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    t[0][byte] = crc;
  }
  for (size_t k = 1; k < t.size(); ++k) {
    for (size_t byte = 0; byte < 256; ++byte) {
      t[k][byte] = (t[k - 1][byte] >> 8) ^ t[0][t[k - 1][byte] & 0xFFu];
    }
  }
  return t;
}

constexpr Tables kTables = makeTables();

}  // namespace

uint32_t crc32ByTables(uint32_t reg, const uint8_t* p, size_t size) {
  const auto& t = kTables;
  for (; size >= 8; size -= 8, p += 8) {
    const uint32_t low = platform::loadLe32(p) ^ reg;
    const uint32_t high = platform::loadLe32(p + 4);
    reg = t[7][low & 0xFFu] ^ t[6][(low >> 8) & 0xFFu] ^ t[5][(low >> 16) & 0xFFu] ^
          t[4][low >> 24] ^ t[3][high & 0xFFu] ^ t[2][(high >> 8) & 0xFFu] ^
          t[1][(high >> 16) & 0xFFu] ^ t[0][high >> 24];
  }
  for (; size > 0; --size, ++p) reg = (reg >> 8) ^ t[0][(reg ^ *p) & 0xFFu];
  return reg;
}

}  // namespace checksum
