#pragma once
// A catalogue on the scripted platform without a program around it, for tests.

#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "console/console.h"
#include "support/test_platform.h"

namespace testing_support {

/// A scripted machine with a catalogue allocated for the default maxima.
struct CatalogueFixture {
  platform::TestPlatform os;
  console::Console con{os};
  catalogue::Catalogue cat;
  catalogue::CatalogueLimits limits{1000, 100, 200};
  CatalogueFixture();
};

/// The bytes writeCatalogue gives for a catalogue, and whether it succeeded.
struct WrittenCatalogue {
  std::string bytes;
  bool ok = false;
};

/// Writes `cat` as a catalogue file into memory.
WrittenCatalogue writeToText(const catalogue::Catalogue& cat);

}  // namespace testing_support
