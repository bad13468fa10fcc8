#pragma once
// A heap text allocated exactly to size, or none; one pointer wide.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace catalogue {

/// A string that is either absent (no allocation at all) or exactly as long
/// as its text plus a terminator: a text of its own on the heap, or one
/// kept in the catalogue's arena (see setInArena), which is never freed by
/// the text itself.
class OwnedText {
 public:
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
  explicit operator bool() const { return present(); }
  /// The text; "" when absent.
  const char* c_str() const { return bits_ ? chars() : ""; }
  std::string_view view() const { return bits_ ? std::string_view(chars()) : std::string_view(); }
  size_t size() const { return bits_ ? std::strlen(chars()) : 0; }

  void set(std::string_view text) {
    char* fresh = new char[text.size() + 1];
    std::memcpy(fresh, text.data(), text.size());
    fresh[text.size()] = '\0';
    reset();
    bits_ = reinterpret_cast<uintptr_t>(fresh);
  }
  /// Takes a terminated text that lives in the catalogue's arena, at an
  /// even address; it is left there when this text goes.
  void setInArena(const char* text) {
    reset();
    bits_ = reinterpret_cast<uintptr_t>(text) | 1u;
  }
  void reset() {
    if (bits_ != 0 && (bits_ & 1u) == 0) delete[] chars();
    bits_ = 0;
  }

 private:
  char* chars() const { return reinterpret_cast<char*>(bits_ & ~uintptr_t{1}); }
  uintptr_t bits_ = 0;  // the text's address, | 1 for a text in the arena
};

}  // namespace catalogue
