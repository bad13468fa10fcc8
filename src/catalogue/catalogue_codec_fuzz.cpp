// Fuzz target: the catalogue file's codec over arbitrary bytes. Whatever
// the bytes, a load either fails and leaves only entry 0, or decoding what
// encode writes gives the same catalogue, and encoding that the same bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/catalogue_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto broken = testing_support::checkDecodeEncode(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (broken) {
    std::fprintf(stderr, "%s\n", broken->c_str());
    std::abort();
  }
  return 0;
}
