// Fuzz target for what the program reads from the decoder process: a
// decoder taken over by a hostile image could answer anything. The first
// byte chooses the answer's kind; the rest is the answer. Whatever is read
// as an answer must be written back by the decoder's own encoding to bytes
// that read as the same answer again, byte for byte.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/decoder_wire.h"

namespace {

using namespace host::wire;

std::shared_ptr<uint8_t> allocate(size_t n) {
  return std::shared_ptr<uint8_t>(new uint8_t[n ? n : 1], std::default_delete<uint8_t[]>());
}

void require(bool held) {
  if (!held) std::abort();
}

std::string decodedAgain(std::string_view wire) {
  platform::DecodedSectorImage image;
  if (!decodedFromWire(wire, image, allocate)) return {};
  std::string again = decodedToWire(image);
  again += sectorsOf(image);
  return again;
}

std::string listingAgain(std::string_view wire) {
  platform::PackedListing listing;
  return listingFromWire(wire, listing) ? listingToWire(listing) : std::string();
}

std::string unpackedAgain(std::string_view wire) {
  platform::Status status;
  std::vector<uint8_t> bytes;
  return unpackedFromWire(wire, status, bytes) ? unpackedToWire(status, bytes) : std::string();
}

std::string imageAgain(std::string_view wire) {
  size_t index = 0;
  platform::Status status;
  std::vector<uint8_t> bytes;
  return imageFromWire(wire, index, status, bytes) ? imageToWire(index, status, bytes)
                                                   : std::string();
}

std::string walkAgain(std::string_view wire) {
  platform::StreamWalk walk;
  return walkFromWire(wire, 4096, walk) ? walkToWire(walk) : std::string();
}

std::string writtenAgain(std::string_view wire) {
  std::string why;
  std::vector<uint8_t> rewritten;
  return writtenFromWire(wire, why, rewritten) ? writtenToWire(why, rewritten) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  using Again = std::string (*)(std::string_view);
  static const Again kinds[] = {decodedAgain, listingAgain, unpackedAgain,
                                imageAgain,   walkAgain,    writtenAgain};
  const Again again = kinds[data[0] % (sizeof kinds / sizeof kinds[0])];
  const std::string_view wire(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string once = again(wire);
  if (once.empty()) return 0;
  // Read back, the answer writes the same bytes again.
  require(again(once) == once);
  return 0;
}
