/*
 * Allocates the fixture's catalogue from its own limits, and writes a catalogue into a string.
 */
#include "support/catalogue_fixture.h"

namespace testing_support {

CatalogueFixture::CatalogueFixture() {
  catalogue::allocateCatalogue(cat, limits.maxFiles, limits.maxDisks, limits.maxSubdirs);
}

WrittenCatalogue writeToText(const catalogue::Catalogue& cat) {
  std::string sink;
  bool ok = false;
  {
    // The block destroys this file before sink is copied below.
    platform::StringFile out(&sink, nullptr, false);
    ok = catalogue::writeCatalogue(cat, out);
  }
  return WrittenCatalogue{sink, ok};
}

}  // namespace testing_support
