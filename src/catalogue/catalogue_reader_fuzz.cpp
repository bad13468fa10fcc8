// Fuzz target: the catalogue file reader. Whatever the bytes, a load either
// fails with an empty catalogue or gives tables whose indexes stay inside
// them, and writing a loaded catalogue, loading and writing it again gives
// the same bytes.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "catalogue/catalogue_file.h"
#include "support/catalogue_fixture.h"
#include "support/memory_drive.h"

namespace {

std::string writeOut(const catalogue::Catalogue& cat) {
  testing_support::WrittenCatalogue written = testing_support::writeToText(cat);
  if (!written.ok) std::abort();
  return written.bytes;
}

void checkTables(const catalogue::Catalogue& cat) {
  if (cat.dirCount() < 1) std::abort();
  for (uint16_t i = 1; i < cat.dirCount(); ++i) {
    if (cat.dirs[i].volume >= cat.volumeCount()) std::abort();
  }
  for (uint16_t i = 0; i < cat.fileCount(); ++i) {
    const catalogue::FileEntry& f = cat.file(i);
    if (f.volumeIndex() >= cat.volumeCount()) std::abort();
    if (f.isArcMember()) {
      if (f.dir >= cat.fileCount() || cat.file(f.dir).isArcMember()) std::abort();
    } else if (f.dir >= cat.dirCount()) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  catalogue::Catalogue cat;
  const catalogue::CatalogueLimits limits{64, 16, 32};
  catalogue::allocateCatalogue(cat, limits.maxFiles, limits.maxDisks, limits.maxSubdirs);

  platform::StringFile in(std::string(reinterpret_cast<const char*>(data), size));
  if (catalogue::readCatalogueFile(cat, in, limits).outcome != catalogue::LoadOutcome::Loaded) {
    if (cat.volumeCount() != 0 || cat.fileCount() != 0 || cat.dirCount() != 1) std::abort();
    return 0;
  }
  checkTables(cat);
  const std::string first = writeOut(cat);
  platform::StringFile again(first);
  if (catalogue::readCatalogueFile(cat, again, limits).outcome != catalogue::LoadOutcome::Loaded) {
    std::abort();
  }
  if (writeOut(cat) != first) std::abort();
  return 0;
}
