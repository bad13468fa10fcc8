#include "platform/file_contents.h"

namespace platform {

std::string readToEnd(File& in) {
  constexpr size_t kPiece = size_t{1} << 20;
  std::string bytes;
  for (;;) {
    const size_t had = bytes.size();
    bytes.resize(had + kPiece);
    const size_t got = in.read(bytes.data() + had, kPiece);
    bytes.resize(had + got);
    if (got == 0) return bytes;
  }
}

}  // namespace platform
