#pragma once
// A text allocated exactly to size, or none; one pointer wide.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "catalogue/storable_text.h"

namespace catalogue {

/// A string that is either absent (no allocation at all) or its text laid
/// out as a length byte, the characters and a terminator: on the heap of
/// its own, or in the catalogue's arena (see setInArena), where the text
/// itself never frees it. The length byte spares a count of the characters
/// wherever a text is written or measured.
class OwnedText {
 public:
  /// Bytes a text of `length` characters takes besides them: its length
  /// byte and its terminator.
  static constexpr size_t kOverhead = 2;
  /// The length byte of a text of `length` characters (long ones are
  /// counted when asked).
  static constexpr char lengthByte(size_t length) {
    return static_cast<char>(static_cast<unsigned char>(length < 255 ? length : 255));
  }

  OwnedText() = default;
  explicit OwnedText(std::string_view text) { set(text); }
  OwnedText(const OwnedText&) = delete;
  OwnedText& operator=(const OwnedText&) = delete;
  OwnedText(OwnedText&& other) noexcept : bits_(other.bits_) { other.bits_ = 0; }
  OwnedText& operator=(OwnedText&& other) noexcept {
    if (this != &other) {
      reset();
      bits_ = other.bits_;
      other.bits_ = 0;
    }
    return *this;
  }
  ~OwnedText() { reset(); }

  bool present() const { return bits_ != 0; }
  /// True for a text laid out in the catalogue's arena.
  bool inArena() const { return (bits_ & 1u) != 0; }
  explicit operator bool() const { return present(); }
  /// The text; "" when absent.
  const char* c_str() const { return bits_ ? start() + 1 : ""; }
  std::string_view view() const { return {c_str(), size()}; }
  size_t size() const {
    if (!bits_) return 0;
    const auto kept = static_cast<unsigned char>(*start());
    return kept < 255 ? kept : std::strlen(start() + 1);
  }

  /// The text as the catalogue keeps it (see storableText).
  void set(std::string_view text) {
    const std::string kept = storableText(text);
    const size_t n = kept.size();
    char* fresh = new char[n + kOverhead];
    fresh[0] = lengthByte(n);
    std::memcpy(fresh + 1, kept.data(), n);
    fresh[n + 1] = '\0';
    reset();
    bits_ = reinterpret_cast<uintptr_t>(fresh);
  }
  /// Takes a text laid out in the catalogue's arena at an even address
  /// `start`: the length byte of its characters before them up to their
  /// terminator. It is left there when this text goes.
  void setInArena(const char* start) {
    reset();
    bits_ = reinterpret_cast<uintptr_t>(start) | 1u;
  }
  void reset() {
    if (bits_ != 0 && (bits_ & 1u) == 0) delete[] start();
    bits_ = 0;
  }

 private:
  char* start() const { return reinterpret_cast<char*>(bits_ & ~uintptr_t{1}); }
  uintptr_t bits_ = 0;  // the address of the length byte, | 1 for a text in the arena
};

}  // namespace catalogue
