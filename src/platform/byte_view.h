#pragma once
// Bounds-checked little-endian reads over bytes that came from a disk.

#include <cstddef>
#include <cstdint>

namespace platform {

/// A read-only window on bytes; every read checks that it stays inside and
/// answers 0 (or the given fallback) for bytes that are not there.
class ByteView {
 public:
  ByteView() = default;
  ByteView(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  /// True when the n bytes from `offset` are all inside the view.
  bool contains(size_t offset, size_t n) const {
    return offset <= size_ && n <= size_ - offset;
  }

  /// The n bytes from `offset`, or an empty view when they are not all inside.
  ByteView sub(size_t offset, size_t n) const {
    return contains(offset, n) ? ByteView(data_ + offset, n) : ByteView();
  }

  uint8_t u8(size_t offset, uint8_t fallback = 0) const {
    return contains(offset, 1) ? data_[offset] : fallback;
  }
  uint16_t u16(size_t offset, uint16_t fallback = 0) const {
    if (!contains(offset, 2)) return fallback;
    return static_cast<uint16_t>(data_[offset] | (data_[offset + 1] << 8));
  }
  uint32_t u32(size_t offset, uint32_t fallback = 0) const {
    if (!contains(offset, 4)) return fallback;
    return static_cast<uint32_t>(data_[offset]) | (static_cast<uint32_t>(data_[offset + 1]) << 8) |
           (static_cast<uint32_t>(data_[offset + 2]) << 16) |
           (static_cast<uint32_t>(data_[offset + 3]) << 24);
  }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

/// Stores a 16-bit value little-endian at p[0], p[1].
inline void storeLe16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value & 0xFF);
  p[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace platform
