/*
 * Moves catalogue bytes between a platform file and a fixed buffer, one class for each direction.
 * The reader's unread bytes run from pos_ to end_; refill() replaces the buffer once they are used
 * up, while gather() keeps them and adds more behind. The writer collects bytes up to used_ and
 * passes them on when room runs out. A failed write is remembered and later output is dropped, so
 * callers may check once, at the final flush() that the last bytes need.
 */
#include "catalogue/record_io.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/byte_view.h"

namespace catalogue {

bool RecordReader::refill() {
  pos_ = 0;
  end_ = in_.read(buffer_.get(), kBufferSize);
  return end_ > 0;
}

size_t RecordReader::read(void* out, size_t n) {
  auto* to = static_cast<unsigned char*>(out);
  size_t done = 0;
  while (done < n) {
    if (pos_ == end_ && !refill()) break;
    size_t k = end_ - pos_;
    if (k > n - done) k = n - done;
    std::memcpy(to + done, buffer_.get() + pos_, k);
    pos_ += k;
    done += k;
  }
  return done;
}

// If the file ends early, the bytes gathered so far stay unread, and a smaller request can still
// take them.
bool RecordReader::gather(size_t n) {
  if (n > kBufferSize) return false;
  const size_t kept = end_ - pos_;
  std::memmove(buffer_.get(), buffer_.get() + pos_, kept);
  pos_ = 0;
  end_ = kept;
  while (end_ < n) {
    const size_t got = in_.read(buffer_.get() + end_, kBufferSize - end_);
    if (got == 0) return false;
    end_ += got;
  }
  return true;
}

bool RecordReader::word(uint16_t& value) {
  if (end_ - pos_ >= 2) {
    value = platform::loadLe16(buffer_.get() + pos_);
    pos_ += 2;
    return true;
  }
  // The word may straddle two buffer fills, so read() joins its halves. A lone last byte is
  // consumed and `value` stays unchanged.
  unsigned char two[2];
  if (read(two, 2) != 2) return false;
  value = platform::loadLe16(two);
  return true;
}

LineRead RecordReader::line(char* text, uint16_t room, size_t& length) {
  size_t n = 0;
  // SIZE_MAX means no terminator seen yet. For "AB", a terminator, "C" and a line feed, n ends at
  // 4 but `length` is 2.
  size_t firstTerminator = SIZE_MAX;
  auto finish = [&](LineRead how) {
    text[n] = '\0';
    length = firstTerminator < n ? firstTerminator : n;
    return how;
  };
  for (;;) {
    if (pos_ == end_ && !refill()) return finish(LineRead::EndOfFile);
    const size_t available = end_ - pos_;
    const unsigned char* from = buffer_.get() + pos_;
    for (size_t i = 0; i < available; ++i) {
      // Sixteen, then eight characters at a time while they fit and none
      // ends the text. The characters before the first that does come along
      // too (the rest are overwritten or lie past the end).
      bool ended = false;
      while (available - i >= 16 && room - n >= 16) {
        Sixteen chars;
        std::memcpy(&chars, from + i, sizeof chars);
        std::memcpy(text + n, &chars, sizeof chars);
        const size_t plain = plainOfSixteen(chars);
        n += plain;
        i += plain;
        if (plain < 16) {
          ended = true;
          break;
        }
      }
      while (!ended && available - i >= 8 && room - n >= 8) {
        uint64_t eight;
        std::memcpy(&eight, from + i, 8);
        std::memcpy(text + n, &eight, 8);
        const uint64_t ends = lineEndBits(eight);
        if (ends != 0) {
          // In "ABC\nDEFG" the lowest mark is bit 31, and 31 / 8 gives 3 plain characters.
          // Big-endian hosts take 0 and let the byte step below advance.
          const size_t plain =
              std::endian::native == std::endian::little ? std::countr_zero(ends) / 8 : 0;
          n += plain;
          i += plain;
          break;
        }
        n += 8;
        i += 8;
      }
      if (i == available) break;
      const char c = static_cast<char>(from[i]);
      if (c == '\n') {
        pos_ += i + 1;
        return finish(LineRead::Ok);
      }
      if (c == '\0' && firstTerminator == SIZE_MAX) firstTerminator = n;
      // Tested after the line feed, so a line of exactly `room` characters still succeeds. The
      // character that did not fit stays unread.
      if (n == room) {
        pos_ += i;
        return finish(LineRead::TooLong);
      }
      text[n++] = c;
    }
    pos_ = end_;
  }
}

void RecordWriter::flushForRoom() {
  if (!flush()) used_ = 0;
}

void RecordWriter::spill(const void* data, size_t n) {
  // Earlier bytes must go out first to keep the file in order.
  if (!flush()) return;
  if (n >= kBufferSize) {
    if (!out_.writeBytes(static_cast<const char*>(data), n)) failed_ = true;
    return;
  }
  std::memcpy(buffer_.get(), data, n);
  used_ = n;
}

void RecordWriter::word(uint16_t value) {
  unsigned char two[2];
  platform::storeLe16(two, value);
  bytes(two, 2);
}

void RecordWriter::line(const char* text) {
  bytes(text, std::strlen(text));
  byte('\n');
}

bool RecordWriter::flush() {
  if (failed_) {
    used_ = 0;
    return false;
  }
  if (used_ > 0) {
    if (!out_.writeBytes(buffer_.get(), used_)) failed_ = true;
    used_ = 0;
  }
  return !failed_;
}

}  // namespace catalogue
