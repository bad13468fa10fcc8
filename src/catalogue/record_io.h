#pragma once
// Buffered byte, word and line access to the records of a catalogue file.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/platform.h"

namespace catalogue {

/// How reading a text line of a catalogue file ended.
enum class LineRead { Ok, EndOfFile, TooLong };

/// Reads a catalogue file through a buffer of its own.
class RecordReader {
 public:
  explicit RecordReader(platform::File& in) : in_(in), buffer_(kBufferSize) {}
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
  /// bit 7 of every byte cleared and the line feed replaced by the
  /// terminator. A longer line is not taken.
  LineRead line(char* text, uint16_t room);

 private:
  static constexpr size_t kBufferSize = 16384;
  bool refill();
  platform::File& in_;
  std::vector<unsigned char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
};

/// Writes a catalogue file through a buffer of its own; remembers a failure.
class RecordWriter {
 public:
  explicit RecordWriter(platform::File& out) : out_(out), buffer_(kBufferSize) {}
  void bytes(const void* data, size_t n) {
    if (used_ + n <= kBufferSize) {
      std::memcpy(buffer_.data() + used_, data, n);
      used_ += n;
    } else {
      spill(data, n);
    }
  }
  void byte(char c) {
    if (used_ < kBufferSize) buffer_[used_++] = c;
    else spill(&c, 1);
  }
  void word(uint16_t value);
  /// The text and a line feed.
  void line(const char* text);
  /// Passes on what is buffered; false when any write so far failed.
  bool flush();
  bool failed() const { return failed_; }

 private:
  static constexpr size_t kBufferSize = 16384;
  /// Passes on the buffer and then takes `n` more bytes.
  void spill(const void* data, size_t n);
  platform::File& out_;
  std::vector<char> buffer_;
  size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace catalogue
