#pragma once
// Reading a file's bytes front to back: little-endian words, fixed pieces
// and text lines, every read checked against the end.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/byte_view.h"

namespace platform {

/// A position in bytes held in memory. Every read says whether the bytes
/// were there; a read that fails takes nothing (the position stays), so a
/// short file can never be read past its end.
class ByteCursor {
 public:
  explicit ByteCursor(std::string_view bytes) : bytes_(bytes) {}

  /// Bytes not yet read.
  size_t left() const { return bytes_.size() - at_; }
  size_t position() const { return at_; }
  bool atEnd() const { return at_ == bytes_.size(); }

  /// The next `n` bytes, or false (and nothing taken) when fewer are left.
  [[nodiscard]] bool take(size_t n, std::string_view& out) {
    if (left() < n) return false;
    out = bytes_.substr(at_, n);
    at_ += n;
    return true;
  }
  /// The next `n` bytes as unsigned bytes; nullptr when fewer are left.
  [[nodiscard]] const unsigned char* take(size_t n) {
    if (left() < n) return nullptr;
    const auto* at = reinterpret_cast<const unsigned char*>(bytes_.data() + at_);
    at_ += n;
    return at;
  }
  /// Whatever is left, up to `n` bytes (for a record cut short).
  std::string_view takeUpTo(size_t n) {
    std::string_view out = bytes_.substr(at_, n);
    at_ += out.size();
    return out;
  }
  [[nodiscard]] bool byte(uint8_t& out) {
    const unsigned char* b = take(1);
    if (!b) return false;
    out = b[0];
    return true;
  }
  /// Passes over the next byte when it is `b`; false (and nothing taken)
  /// otherwise.
  bool skipByte(uint8_t b) {
    if (at_ == bytes_.size() || static_cast<uint8_t>(bytes_[at_]) != b) return false;
    ++at_;
    return true;
  }
  [[nodiscard]] bool word(uint16_t& out) {
    const unsigned char* b = take(2);
    if (!b) return false;
    out = loadLe16(b);
    return true;
  }

  /// Where the next line feed lies among the next `within` bytes, counted
  /// from the position; npos when there is none among them. `firstZero`
  /// tells where the first zero byte before it lies (npos: none). The one
  /// search for the end of a text line.
  size_t findLineFeed(size_t within, size_t& firstZero) const;
  size_t findLineFeed(size_t within) const {
    size_t firstZero = 0;
    return findLineFeed(within, firstZero);
  }

  /// How reading a text line ended.
  enum class Line { Ok, EndOfFile, TooLong };
  /// A text line of at most `room` characters: its characters (without the
  /// line feed, which is passed over) in `out`, and where its first zero
  /// byte lies in `firstZero` (npos: none). A line that runs longer is
  /// TooLong and one that the bytes end in is EndOfFile; neither takes
  /// anything.
  [[nodiscard]] Line line(size_t room, std::string_view& out, size_t& firstZero) {
    const size_t lf = findLineFeed(room + 1, firstZero);
    if (lf == std::string_view::npos) return left() > room ? Line::TooLong : Line::EndOfFile;
    out = bytes_.substr(at_, lf);
    at_ += lf + 1;
    return Line::Ok;
  }
  [[nodiscard]] Line line(size_t room, std::string_view& out) {
    size_t firstZero = 0;
    return line(room, out, firstZero);
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

inline size_t ByteCursor::findLineFeed(size_t within, size_t& firstZero) const {
  constexpr size_t kNone = std::string_view::npos;
  const size_t n = within < left() ? within : left();
  const char* p = bytes_.data() + at_;
  const void* lf = std::memchr(p, '\n', n);
  const size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - p) : n;
  const void* zero = std::memchr(p, '\0', end);
  firstZero = zero ? static_cast<size_t>(static_cast<const char*>(zero) - p) : kNone;
  return lf ? end : kNone;
}

}  // namespace platform
