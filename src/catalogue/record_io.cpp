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
  uint16_t n = 0;
  for (;;) {
    int c = getByte();
    if (c < 0) {
      text[n] = '\0';
      return LineRead::EndOfFile;
    }
    c &= 0x7F;
    if (c == '\n') {
      text[n] = '\0';
      return LineRead::Ok;
    }
    if (n == room) {
      text[n] = '\0';
      return LineRead::TooLong;
    }
    text[n++] = static_cast<char>(c);
  }
}

void RecordWriter::bytes(const void* data, size_t n) {
  if (failed_) return;
  const char* from = static_cast<const char*>(data);
  if (buffer_.size() + n > kBufferSize && !flush()) return;
  if (n >= kBufferSize) {
    if (!out_.writeBytes(from, n)) failed_ = true;
    return;
  }
  buffer_.insert(buffer_.end(), from, from + n);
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
  if (failed_) return false;
  if (!buffer_.empty()) {
    if (!out_.writeBytes(buffer_.data(), buffer_.size())) failed_ = true;
    buffer_.clear();
  }
  return !failed_;
}

}  // namespace catalogue
