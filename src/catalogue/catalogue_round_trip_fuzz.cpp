// Fuzz target: catalogues drawn from arbitrary bytes, their names and
// texts holding any bytes at all, come back from encode and decode as they
// are, each text as the catalogue keeps it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/catalogue_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto broken = testing_support::checkEncodeDecode(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (broken) {
    std::fprintf(stderr, "%s\n", broken->c_str());
    std::abort();
  }
  return 0;
}
