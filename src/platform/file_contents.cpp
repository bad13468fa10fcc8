#include "platform/file_contents.h"

#include <algorithm>
#include <cstring>

namespace platform {

FileBytes readToEnd(File& in) {
  // Room for what the medium says the file holds and one byte more, which
  // tells a file that has grown meanwhile; then twice as much each time.
  size_t room = std::max<size_t>(in.sizeHint() + 1, 4096);
  FileBytes bytes;
  bytes.data.reset(new char[room]);
  for (;;) {
    const size_t got = in.read(bytes.data.get() + bytes.size, room - bytes.size);
    bytes.size += got;
    if (got == 0) return bytes;
    if (bytes.size == room) {
      std::unique_ptr<char[]> bigger(new char[2 * room]);
      std::memcpy(bigger.get(), bytes.data.get(), bytes.size);
      bytes.data = std::move(bigger);
      room *= 2;
    }
  }
}

}  // namespace platform
