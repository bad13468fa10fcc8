#pragma once
// CRC-32 as zip, gzip, PNG and Ethernet take it (the reflected polynomial
// 0xEDB88320, started and ended with all ones): the number that `crc32`,
// `7z h` and a DAT file's crc attribute give.

#include <cstddef>
#include <cstdint>
#include <span>

namespace checksum {

class Crc32 {
 public:
  /// Takes in `size` more bytes.
  void update(const void* data, size_t size);
  void update(std::span<const uint8_t> bytes) { update(bytes.data(), bytes.size()); }
  /// The CRC of all the bytes so far; more may follow.
  uint32_t finish() const { return ~state_; }

  /// The CRC of `size` bytes.
  static uint32_t of(const void* data, size_t size) {
    Crc32 crc;
    crc.update(data, size);
    return crc.finish();
  }

 private:
  uint32_t state_ = 0xFFFFFFFFu;
};

}  // namespace checksum
