// Fuzz target: addArcMembers's walk over member headers, fed any bytes as X.ARC.

#include <cstddef>
#include <cstdint>
#include <string>

#include "indexing/directory_search.h"
#include "support/program_fixture.h"

// Whatever the bytes are, the scan must find files and stay below the file limit. It must also
// leave every name and extension terminated and tie each member to X.ARC, entry 0; a broken rule
// traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testing_support::ProgramFixture f;
  f.p->cfg.extractArc = 1;
  // A small limit lets an input with many members reach the full-table path; at most 63 entries
  // are kept.
  f.p->cfg.maxFiles = 64;
  f.os.drive('A').addFile("\\X.ARC", std::string(reinterpret_cast<const char*>(data), size));
  f.os.drive('A').addFile("\\Y.TXT", "after");
  const indexing::FileSearch result = indexing::catalogueFiles(*f.p, "A:\\*.*");
  const catalogue::Catalogue& cat = f.p->cat;
  if (result != indexing::FileSearch::FilesFound || cat.fileCount() == 0 || cat.fileCount() >= 64)
    __builtin_trap();
  for (uint16_t i = 1; i < cat.fileCount(); ++i) {
    const catalogue::FileEntry& e = cat.file(i);
    if (e.name[8] != '\0' || e.ext[3] != '\0') __builtin_trap();
    if (e.isArcMember() && e.dir != 0) __builtin_trap();
  }
  return 0;
}
