// The heap a loaded catalogue takes per file, beyond its tables: the file
// records and the texts of its subdirectories, comments and categories, as
// G reads them (from memory, so that only the catalogue's own heap counts).
//
//   catalogue_memory_bench

#include <malloc.h>

#include <cstdio>
#include <string>

#include "bench_catalogue.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "console/console.h"
#include "setup/catalogue_file_dialogue.h"
#include "support/memory_drive.h"
#include "support/test_platform.h"

namespace {

/// Bytes in use from the heap, blocks of their own (mmap) included.
size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

void measure(bench::Texts texts) {
  bench::CatalogueShape shape;
  shape.files = 65533;
  shape.texts = texts;
  const std::string image = bench::catalogueBytes(shape);
  platform::TestPlatform os;
  console::Console con(os);
  catalogue::Catalogue cat;
  const bench::Limits limits = bench::limitsFor(shape);
  catalogue::allocateCatalogue(cat, limits.files, limits.disks, limits.subdirs);
  platform::StringFile file(image);
  const size_t before = heapInUse();
  if (setup::readCatalogue(cat, con, file, "IN.DIR",
                           {limits.files, limits.disks, limits.subdirs}) !=
      catalogue::LoadOutcome::Loaded) {
    std::fprintf(stderr, "the catalogue did not load\n");
    return;
  }
  const size_t taken = heapInUse() - before;
  std::printf("%-18s %u files, file %7.1f KB: heap %8.1f KB, %5.1f bytes a file, %.2fx the file\n",
              bench::textsName(texts), cat.fileCount(), static_cast<double>(image.size()) / 1024,
              static_cast<double>(taken) / 1024, static_cast<double>(taken) / cat.fileCount(),
              static_cast<double>(taken) / static_cast<double>(image.size()));
}

}  // namespace

int main() {
  std::printf("sizeof(FileEntry) %zu bytes (25 bytes of fields, two text references)\n",
              sizeof(catalogue::FileEntry));
  for (bench::Texts texts : {bench::Texts::None, bench::Texts::Short, bench::Texts::Full})
    measure(texts);
  return 0;
}
