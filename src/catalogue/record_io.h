#pragma once
// Buffered byte, word and line access to the records of a catalogue file.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/platform.h"

namespace catalogue {

/// Of eight bytes (read as one word), bit 7 of each that ends a text: a
/// terminator or a line feed. None is missed, and the lowest bit set is
/// always a true one (a false mark can only follow a true one).
constexpr uint64_t lineEndBits(uint64_t eight) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHighs = 0x8080808080808080ULL;
  const uint64_t zero = (eight - kOnes) & ~eight & kHighs;
  const uint64_t lf = eight ^ (kOnes * '\n');
  const uint64_t isLf = (lf - kOnes) & ~lf & kHighs;
  return zero | isLf;
}

/// Sixteen characters as one vector (the compiler's own, on any machine).
using Sixteen = unsigned char __attribute__((vector_size(16)));

/// Of sixteen characters: how many come before the first
/// that ends a text (a terminator or a line feed), or 16 when none does.
inline size_t plainOfSixteen(Sixteen chars) {
  const auto ends = (chars == 0) | (chars == '\n');
#if defined(__SSE2__)
  // One bit a character, in a single step: the shortest way from the
  // characters to the count.
  const auto bits = static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(ends)));
  return bits == 0 ? 16 : static_cast<size_t>(std::countr_zero(bits));
#else
  uint64_t halves[2];
  std::memcpy(halves, &ends, sizeof halves);
  if ((halves[0] | halves[1]) == 0) return 16;
  if constexpr (std::endian::native != std::endian::little) return 0;
  return halves[0] != 0 ? static_cast<size_t>(std::countr_zero(halves[0])) / 8
                        : 8 + static_cast<size_t>(std::countr_zero(halves[1])) / 8;
#endif
}

/// What copyPlainLine() gives for a line it does not take.
constexpr size_t kNotPlainLine = SIZE_MAX - 1;

/// The common case of a text line at `from`, of which `readable` bytes may
/// be read: when it ends in a line feed found by moves of sixteen
/// characters that fit `writable` bytes of `text`, and holds no terminator
/// and at most `room` characters, its characters as they stand and a
/// terminator go to `text` and its length is returned. Otherwise it is
/// kNotPlainLine, and what `text` holds is of no use.
inline size_t copyPlainLine(const unsigned char* from, size_t readable, char* text, size_t writable,
                            size_t room) {
  for (size_t n = 0; n + 16 <= writable && n + 16 <= readable; n += 16) {
    Sixteen chars;
    std::memcpy(&chars, from + n, sizeof chars);
    std::memcpy(text + n, &chars, sizeof chars);
    const size_t plain = plainOfSixteen(chars);
    if (plain == 16) continue;
    const size_t length = n + plain;
    if (length > room || text[length] != '\n') return kNotPlainLine;
    text[length] = '\0';
    return length;
  }
  return kNotPlainLine;
}

/// How reading a text line of a catalogue file ended.
enum class LineRead { Ok, EndOfFile, TooLong };

/// Reads a catalogue file through a buffer of its own.
class RecordReader {
 public:
  explicit RecordReader(platform::File& in) : in_(in), buffer_(new unsigned char[kBufferSize]) {}
  /// Next byte, or -1 at end of file.
  int getByte() {
    if (pos_ == end_ && !refill()) return -1;
    return buffer_[pos_++];
  }
  /// Copies up to `n` bytes; returns how many arrived.
  size_t read(void* out, size_t n);
  /// A 16-bit little-endian word; false at end of file.
  bool word(uint16_t& value);
  /// A text line of at most `room` characters into `text` (room + 1 bytes),
  /// the line feed replaced by the terminator; every other byte is kept as
  /// it is, all eight bits of it. A longer line is not
  /// taken. `length` is the length of the text up to its first terminator.
  LineRead line(char* text, uint16_t room, size_t& length);
  LineRead line(char* text, uint16_t room) {
    size_t length = 0;
    return line(text, room, length);
  }
  /// What markedLine() found besides a line.
  static constexpr size_t kBlank = SIZE_MAX;
  static constexpr size_t kNotPlain = kNotPlainLine;
  /// The common case of a marker byte and the text line after it, inline:
  /// kBlank when the marker is `blank` (it is passed over, and no line
  /// follows); else, when the buffer holds the whole line and it has no
  /// terminator and fits sixteen characters at a time in `text` (room + 1
  /// bytes, see copyPlainLine), the marker is passed over, the line taken
  /// as line() takes it and its length returned. Otherwise nothing is taken and it is
  /// kNotPlain: the caller reads the marker and line() the line.
  size_t markedLine(unsigned char blank, char* text, uint16_t room) {
    // The position is read once and written once: stores to the text may
    // be to anything, as far as the compiler knows.
    const size_t pos = pos_;
    const size_t available = end_ - pos;
    const unsigned char* at = buffer_.get() + pos;
    if (available == 0) return kNotPlain;
    if (at[0] == blank) {
      pos_ = pos + 1;
      return kBlank;
    }
    const size_t length = copyPlainLine(at + 1, available - 1, text, size_t{room} + 1, room);
    if (length != kNotPlain) pos_ = pos + length + 2;
    return length;
  }
  /// The next `n` bytes (at most the buffer's size) in place, or nullptr
  /// when the file ends first; valid until the next read.
  const unsigned char* take(size_t n) {
    if (end_ - pos_ < n && !gather(n)) return nullptr;
    const unsigned char* at = buffer_.get() + pos_;
    pos_ += n;
    return at;
  }
  /// The next `n` bytes in place when the buffer already holds them (no
  /// read is made), else nullptr; they stay unread until skip().
  const unsigned char* buffered(size_t n) const {
    return end_ - pos_ >= n ? buffer_.get() + pos_ : nullptr;
  }
  /// Passes over `n` bytes that buffered() showed.
  void skip(size_t n) { pos_ += n; }

 private:
  /// As large as the host file's own buffer, so that reads go straight in.
  static constexpr size_t kBufferSize = 65536;
  bool refill();
  /// Moves the unread bytes to the front and reads until `n` are there.
  bool gather(size_t n);
  platform::File& in_;
  std::unique_ptr<unsigned char[]> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
};

/// Writes a catalogue file through a buffer of its own; remembers a failure.
class RecordWriter {
 public:
  explicit RecordWriter(platform::File& out)
      : out_(out), buffer_(new char[kBufferSize + kPieceRun]) {}
  void bytes(const void* data, size_t n) {
    if (used_ + n <= kBufferSize) {
      std::memcpy(buffer_.get() + used_, data, n);
      used_ += n;
    } else {
      spill(data, n);
    }
  }
  void byte(char c) {
    if (used_ < kBufferSize)
      buffer_[used_++] = c;
    else
      spill(&c, 1);
  }
  void word(uint16_t value);
  /// Room for `n` more bytes in the buffer (n at most the buffer's size),
  /// to be filled in place; the bytes count as written.
  unsigned char* claim(size_t n) {
    if (kBufferSize - used_ < n) flushForRoom();
    unsigned char* at = reinterpret_cast<unsigned char*>(buffer_.get()) + used_;
    used_ += n;
    return at;
  }
  /// The text and a line feed.
  void line(const char* text);
  /// `leadLength` lead bytes, the `length` bytes of `text` and a line feed.
  /// Short texts go straight into the buffer.
  void lineAfter(const unsigned char* lead, size_t leadLength, const char* text, size_t length) {
    if (length > kInPlaceText) {
      bytes(lead, leadLength);
      bytes(text, length);
      byte('\n');
      return;
    }
    unsigned char* at = claim(leadLength + length + 1);
    std::memcpy(at, lead, leadLength);
    copyShort(at + leadLength, text, length);
    at[leadLength + length] = '\n';
  }
  /// pieceLine() takes texts shorter than this and reads this many bytes
  /// from a text's start, whatever its length (and may write the buffer up
  /// to this far past the bytes it claims).
  static constexpr size_t kPieceRun = 64;
  /// A lead byte, a text shorter than kPieceRun whose first kPieceRun bytes
  /// may all be read, and a line feed, as lineAfter() writes them: the text
  /// is moved in four pieces of sixteen whatever its length, so that the
  /// move need not wait for the length.
  void pieceLine(unsigned char lead, const char* text, size_t length) {
    unsigned char* at = claim(1 + length + 1);
    at[0] = lead;
    for (size_t k = 0; k < kPieceRun; k += 16) std::memcpy(at + 1 + k, text + k, 16);
    at[1 + length] = '\n';
  }
  /// Passes on what is buffered; false when any write so far failed.
  bool flush();
  bool failed() const { return failed_; }

 private:
  /// As large as the host file's own buffer, so that writes go straight out.
  static constexpr size_t kBufferSize = 65536;
  /// Texts up to this length go straight into the buffer.
  static constexpr size_t kInPlaceText = 1024;
  /// Copies a short text eight bytes at a time (a block copy costs more to
  /// start than these texts take).
  static void copyShort(unsigned char* to, const char* from, size_t n) {
    if (n < 8) {
      for (size_t k = 0; k < n; ++k) to[k] = static_cast<unsigned char>(from[k]);
      return;
    }
    for (size_t k = 0; k + 8 < n; k += 8) std::memcpy(to + k, from + k, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  }
  /// Passes on the buffer and then takes `n` more bytes.
  void spill(const void* data, size_t n);
  /// Passes on the buffer so that it is empty again.
  void flushForRoom();
  platform::File& out_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace catalogue
