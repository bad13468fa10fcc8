#pragma once
// A heap text allocated exactly to size, or none; one pointer wide.

#include <cstring>
#include <string>
#include <string_view>

namespace catalogue {

/// A string that is either absent (no allocation at all) or exactly as long
/// as its text plus a terminator.
class OwnedText {
 public:
  OwnedText() = default;
  explicit OwnedText(std::string_view text) { set(text); }
  OwnedText(const OwnedText&) = delete;
  OwnedText& operator=(const OwnedText&) = delete;
  OwnedText(OwnedText&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  OwnedText& operator=(OwnedText&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = other.p_;
      other.p_ = nullptr;
    }
    return *this;
  }
  ~OwnedText() { reset(); }

  bool present() const { return p_ != nullptr; }
  explicit operator bool() const { return present(); }
  /// The text; "" when absent.
  const char* c_str() const { return p_ ? p_ : ""; }
  std::string_view view() const { return p_ ? std::string_view(p_) : std::string_view(); }
  size_t size() const { return p_ ? std::strlen(p_) : 0; }

  void set(std::string_view text) {
    char* fresh = new char[text.size() + 1];
    std::memcpy(fresh, text.data(), text.size());
    fresh[text.size()] = '\0';
    reset();
    p_ = fresh;
  }
  void reset() {
    delete[] p_;
    p_ = nullptr;
  }

 private:
  char* p_ = nullptr;
};

}  // namespace catalogue
