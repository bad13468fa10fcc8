#pragma once
// The texts of the catalogue (paths, comments, categories), all in one pool.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace catalogue {

/// Where a text lies in the catalogue's pool: its offset and its length;
/// or no text at all (an absent comment or category).
struct TextId {
  static constexpr uint32_t kAbsent = UINT32_MAX;
  uint32_t offset = kAbsent;
  uint32_t length = 0;

  bool present() const { return offset != kAbsent; }
  explicit operator bool() const { return present(); }
  friend bool operator==(const TextId&, const TextId&) = default;
};

/// Holds every text of a catalogue, each followed by a terminator, in one
/// buffer that only grows until it is cleared. A text never changes once it
/// is in: a new comment is a new text, and the same text may serve several
/// files.
class TextPool {
 public:
  TextPool() = default;
  TextPool(TextPool&& other) noexcept { *this = std::move(other); }
  /// Takes the other's texts; the other is left empty.
  TextPool& operator=(TextPool&& other) noexcept {
    chars_ = std::move(other.chars_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }
  TextPool(const TextPool& other) { *this = other; }
  TextPool& operator=(const TextPool& other);

  /// Adds `text` as the catalogue keeps it (see storableText): cut to the
  /// longest a text line holds, a line feed or zero byte in it replaced.
  TextId add(std::string_view text);
  /// Adds a text known to be storable (no line feed or zero byte in it, at
  /// most the longest a line holds), as decode reads them from a file.
  /// When `readable` bytes may be read from where the text starts (its
  /// bytes and what follows them), a short text is moved in one piece of
  /// kPiece bytes, which this pool leaves room for after its last text.
  TextId addStorable(std::string_view text, size_t readable = 0) {
    const size_t n = text.size();
    if (capacity_ - size_ < n + 1 + kPiece) grow(n + 1 + kPiece);
    char* at = chars_.get() + size_;
    if (n < kPiece && readable >= kPiece) {
      std::memcpy(at, text.data(), kPiece);
    } else {
      std::memcpy(at, text.data(), n);
    }
    at[n] = '\0';
    const TextId id{static_cast<uint32_t>(size_), static_cast<uint32_t>(n)};
    size_ += n + 1;
    return id;
  }
  /// The text; "" when absent.
  std::string_view view(TextId id) const {
    return id.present() ? std::string_view(chars_.get() + id.offset, id.length)
                        : std::string_view();
  }
  /// The text with its terminator; "" when absent. Valid until the next add.
  const char* c_str(TextId id) const { return id.present() ? chars_.get() + id.offset : ""; }

  /// Forgets every text (the room stays for the next ones).
  void clear() { size_ = 0; }
  /// Makes room for `bytes` of texts and terminators in all.
  void reserve(size_t bytes) {
    if (bytes > capacity_) grow(bytes - size_);
  }
  /// Bytes held, terminators and texts no longer used included.
  size_t size() const { return size_; }

 private:
  /// The piece a short text is moved in (see addStorable).
  static constexpr size_t kPiece = 64;
  /// Makes room for `more` bytes beyond those held.
  void grow(size_t more);
  std::unique_ptr<char[]> chars_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace catalogue
