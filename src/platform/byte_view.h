#pragma once
// Little-endian words in bytes: the plain loads and stores that the file
// formats use, and a bounds-checked view for bytes that came from a disk.

#include <cstddef>
#include <cstdint>

namespace platform {

/// The 16-bit little-endian value at b[0], b[1].
constexpr uint16_t loadLe16(const unsigned char* b) {
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

/// The 32-bit little-endian value at b[0] to b[3].
constexpr uint32_t loadLe32(const unsigned char* b) {
  return static_cast<uint32_t>(loadLe16(b)) | (static_cast<uint32_t>(loadLe16(b + 2)) << 16);
}

/// Stores a 16-bit value little-endian at b[0], b[1].
constexpr void storeLe16(unsigned char* b, uint16_t value) {
  b[0] = static_cast<unsigned char>(value & 0xFF);
  b[1] = static_cast<unsigned char>(value >> 8);
}

/// Stores a 32-bit value little-endian at b[0] to b[3].
constexpr void storeLe32(unsigned char* b, uint32_t value) {
  storeLe16(b, static_cast<uint16_t>(value & 0xFFFF));
  storeLe16(b + 2, static_cast<uint16_t>(value >> 16));
}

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
  bool contains(size_t offset, size_t n) const { return offset <= size_ && n <= size_ - offset; }

  /// The n bytes from `offset`, or an empty view when they are not all inside.
  ByteView sub(size_t offset, size_t n) const {
    return contains(offset, n) ? ByteView(data_ + offset, n) : ByteView();
  }

  uint8_t u8(size_t offset, uint8_t fallback = 0) const {
    return contains(offset, 1) ? data_[offset] : fallback;
  }
  uint16_t u16(size_t offset, uint16_t fallback = 0) const {
    return contains(offset, 2) ? loadLe16(data_ + offset) : fallback;
  }
  uint32_t u32(size_t offset, uint32_t fallback = 0) const {
    return contains(offset, 4) ? loadLe32(data_ + offset) : fallback;
  }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace platform
