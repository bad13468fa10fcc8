#include "catalogue/record_io.h"

#include <cstring>

namespace catalogue {

bool RecordReader::refill() {
  pos_ = 0;
  end_ = in_.read(buffer_.data(), buffer_.size());
  return end_ > 0;
}

size_t RecordReader::read(void* out, size_t n) {
  auto* to = static_cast<unsigned char*>(out);
  size_t done = 0;
  while (done < n) {
    if (pos_ == end_ && !refill()) break;
    size_t k = end_ - pos_;
    if (k > n - done) k = n - done;
    std::memcpy(to + done, buffer_.data() + pos_, k);
    pos_ += k;
    done += k;
  }
  return done;
}

bool RecordReader::word(uint16_t& value) {
  unsigned char two[2];
  if (read(two, 2) != 2) return false;
  value = static_cast<uint16_t>(two[0] | (two[1] << 8));
  return true;
}

LineRead RecordReader::line(char* text, uint16_t room) {
  size_t n = 0;
  for (;;) {
    if (pos_ == end_ && !refill()) {
      text[n] = '\0';
      return LineRead::EndOfFile;
    }
    // Take the bytes of the buffer up to the line end, or as many as fit.
    const size_t available = end_ - pos_;
    const unsigned char* from = buffer_.data() + pos_;
    for (size_t i = 0; i < available; ++i) {
      const char c = static_cast<char>(from[i] & 0x7F);
      if (c == '\n') {
        pos_ += i + 1;
        text[n] = '\0';
        return LineRead::Ok;
      }
      if (n == room) {
        pos_ += i;
        text[n] = '\0';
        return LineRead::TooLong;
      }
      text[n++] = c;
    }
    pos_ = end_;
  }
}

void RecordWriter::spill(const void* data, size_t n) {
  if (!flush()) return;
  if (n >= kBufferSize) {
    if (!out_.writeBytes(static_cast<const char*>(data), n)) failed_ = true;
    return;
  }
  std::memcpy(buffer_.data(), data, n);
  used_ = n;
}

void RecordWriter::word(uint16_t value) {
  const char two[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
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
    if (!out_.writeBytes(buffer_.data(), used_)) failed_ = true;
    used_ = 0;
  }
  return !failed_;
}

}  // namespace catalogue
