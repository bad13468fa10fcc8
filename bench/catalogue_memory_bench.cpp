// Measures the heap bytes the catalogue spends per catalogued file: the
// record itself, and the texts of files that carry a comment and a category.

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_notices.h"
#include "catalogue/console.h"
#include "support/test_platform.h"

namespace {

size_t heapInUse() { return mallinfo2().uordblks; }

double bytesPerFile(bool withTexts, uint16_t count) {
  platform::TestPlatform os;
  catalogue::Console con(os);
  catalogue::Catalogue cat;
  catalogue::allocateCatalogue(cat, con, count, 10, 10);
  size_t before = heapInUse();
  for (uint16_t i = 0; i < count; ++i) {
    auto f = std::make_unique<catalogue::FileEntry>();
    std::snprintf(f->name, sizeof f->name, "F%05u", i);
    std::memcpy(f->ext, "TXT", 3);
    if (withTexts) {
      f->comment.set("A comment of thirty characters");
      f->category.set("Utilities");
    }
    cat.files[i] = std::move(f);
    cat.fileCount = static_cast<uint16_t>(i + 1);
  }
  return static_cast<double>(heapInUse() - before) / count;
}

}  // namespace

int main() {
  const uint16_t n = 16379;
  std::printf("sizeof(FileEntry)            %zu bytes (25 bytes of fields, two text references)\n",
              sizeof(catalogue::FileEntry));
  std::printf("heap per file, no texts      %.1f bytes\n", bytesPerFile(false, n));
  std::printf("heap per file, both texts    %.1f bytes (30 + 9 characters of text)\n",
              bytesPerFile(true, n));
  std::printf("table slots per file         %zu bytes (file reference + order entry)\n",
              sizeof(std::unique_ptr<catalogue::FileEntry>) + sizeof(uint16_t));
  return 0;
}
