#pragma once
// SHA-1 (FIPS 180-4): the digest that `sha1sum` prints and that DAT files
// of known dumps carry.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace checksum {

using Sha1Digest = std::array<uint8_t, 20>;

class Sha1 {
 public:
  /// Takes in `size` more bytes.
  void update(const void* data, size_t size);
  void update(std::span<const uint8_t> bytes) { update(bytes.data(), bytes.size()); }
  /// The digest of all the bytes so far; more may follow.
  Sha1Digest finish() const;

  /// The digest of `size` bytes.
  static Sha1Digest of(const void* data, size_t size) {
    Sha1 sha;
    sha.update(data, size);
    return sha.finish();
  }

 private:
  std::array<uint32_t, 5> state_ = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u,
                                    0xC3D2E1F0u};
  std::array<uint8_t, 64> pending_{};  // the bytes of a block not yet full
  size_t pendingBytes_ = 0;
  uint64_t length_ = 0;  // bytes taken in, all told
};

}  // namespace checksum
