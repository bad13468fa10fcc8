/*
 * Feeds a byte stream to the block compression in whole blocks of 64. Bytes short of a block wait
 * in pending_, which is topped up and compressed before further input is read straight from the
 * caller's memory. finish() pads a copy, so the running state stays open for more.
 */
#include "checksum/sha1.h"

#include <algorithm>
#include <cstring>

#include "checksum/sha1_blocks.h"

namespace checksum {

void Sha1::update(const void* data, size_t size) {
  static const Sha1BlockFunction compress = sha1BlocksFastest();
  const auto* p = static_cast<const uint8_t*>(data);
  length_ += size;
  if (pendingBytes_ > 0) {
    const size_t take = std::min(size, pending_.size() - pendingBytes_);
    std::memcpy(pending_.data() + pendingBytes_, p, take);
    pendingBytes_ += take;
    p += take;
    size -= take;
    if (pendingBytes_ < pending_.size()) return;
    compress(state_.data(), pending_.data(), 1);
    pendingBytes_ = 0;
  }
  if (size >= 64) {
    compress(state_.data(), p, size / 64);
    p += size / 64 * 64;
    size %= 64;
  }
  if (size > 0) std::memcpy(pending_.data(), p, size);
  pendingBytes_ = size;
}

Sha1Digest Sha1::finish() const {
  // The message is closed by a 1 bit, zeros up to 8 bytes short of a block
  // boundary, and its length in bits, big-endian.
  Sha1 last = *this;
  uint8_t tail[72] = {0x80};
  // With 55 bytes pending this is 0 and the 9 tail bytes end the block; with 56 it is 63, and all
  // 72 bytes of tail run into a second block.
  const size_t zeros = (119 - pendingBytes_) % 64;
  const uint64_t bits = length_ * 8;
  for (int i = 0; i < 8; ++i) tail[1 + zeros + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  last.update(tail, 1 + zeros + 8);
  Sha1Digest digest;
  for (size_t i = 0; i < 5; ++i) {
    for (size_t j = 0; j < 4; ++j) {
      digest[4 * i + j] = static_cast<uint8_t>(last.state_[i] >> (24 - 8 * j));
    }
  }
  return digest;
}

}  // namespace checksum
