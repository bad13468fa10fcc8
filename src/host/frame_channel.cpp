/*
 * Carries frames of a one-byte type, a four-byte payload length and the payload over two
 * descriptors. The loops carry on after short transfers and EINTR, so true means the whole count
 * moved. After false the stream may stand in the middle of a frame.
 */
#include "host/frame_channel.h"

#include <unistd.h>

#include <cerrno>

#include "host/decoder_wire.h"

namespace host {

bool FrameChannel::readAll(char* into, size_t n) {
  while (n > 0) {
    ssize_t k = ::read(in_, into, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    into += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

bool FrameChannel::read(uint8_t& type, std::string& payload, size_t most) {
  char head[5];
  if (!readAll(head, sizeof head)) return false;
  type = static_cast<uint8_t>(head[0]);
  uint32_t length = 0;
  wire::Reader r(std::string_view(head + 1, 4));
  // Checked before the resize, so the sender's length cannot make the buffer grow past `most`.
  if (!r.u32(length) || length > most) return false;
  payload.resize(length);
  return readAll(payload.data(), length);
}

bool FrameChannel::writeAll(const char* at, size_t left) {
  while (left > 0) {
    ssize_t k = ::write(out_, at, left);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    at += k;
    left -= static_cast<size_t>(k);
  }
  return true;
}

bool FrameChannel::write(uint8_t type, std::string_view payload) {
  return write(type, payload, std::string_view());
}

bool FrameChannel::write(uint8_t type, std::string_view head, std::string_view bulk) {
  wire::Writer w;
  // With 3 bytes of head and 10 of bulk the length is 13, one payload to the reader.
  w.u8(type).u32(static_cast<uint32_t>(head.size() + bulk.size()));
  const std::string& frame = w.take();
  return writeAll(frame.data(), frame.size()) && writeAll(head.data(), head.size()) &&
         writeAll(bulk.data(), bulk.size());
}

}  // namespace host
