/*
 * Sets up a catalogue without a program and writes one to a string through an in-memory file with
 * no write limit, so failure comes from writeCatalogue alone.
 */
#include "support/catalogue_fixture.h"

#include "catalogue/catalogue_notices.h"

namespace testing_support {

CatalogueFixture::CatalogueFixture() {
  catalogue::allocateCatalogue(cat, con, limits.maxFiles, limits.maxDisks, limits.maxSubdirs);
}

WrittenCatalogue writeToText(const catalogue::Catalogue& cat) {
  std::string sink;
  bool ok = false;
  {
    platform::StringFile out(&sink, nullptr, false);
    ok = catalogue::writeCatalogue(cat, out);
  }
  return WrittenCatalogue{sink, ok};
}

}  // namespace testing_support
