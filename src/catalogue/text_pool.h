#pragma once
// The texts of the catalogue (paths, comments, categories), all in one pool.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
  /// Adds `text` as the catalogue keeps it (see storableText): cut to the
  /// longest a text line holds, a line feed or zero byte in it replaced.
  TextId add(std::string_view text);
  /// The text; "" when absent.
  std::string_view view(TextId id) const {
    return id.present() ? std::string_view(chars_.data() + id.offset, id.length)
                        : std::string_view();
  }
  /// The text with its terminator; "" when absent. Valid until the next add.
  const char* c_str(TextId id) const { return id.present() ? chars_.data() + id.offset : ""; }

  void clear() { chars_.clear(); }
  void reserve(size_t bytes) { chars_.reserve(bytes); }
  /// Bytes held, terminators and texts no longer used included.
  size_t size() const { return chars_.size(); }

 private:
  std::string chars_;
};

}  // namespace catalogue
