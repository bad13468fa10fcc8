#pragma once
// The decoder process's side of its socket to the program: frames read and
// written whole, waiting as long as it takes (the program bounds the time).

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

class FrameChannel {
 public:
  /// Frames come in on `in` and go out on `out`.
  FrameChannel(int in, int out) : in_(in), out_(out) {}
  /// The next frame; false at the end of the input, on an error, or for a
  /// frame longer than `most`.
  bool read(uint8_t& type, std::string& payload, size_t most);
  bool write(uint8_t type, std::string_view payload);
  /// A frame whose payload is `head` followed by `bulk`, sent without
  /// joining them.
  bool write(uint8_t type, std::string_view head, std::string_view bulk);

 private:
  bool readAll(char* into, size_t n);
  bool writeAll(const char* at, size_t n);
  int in_;
  int out_;
};

}  // namespace host
