// Feeds hostile bytes to the companion index's reader as the bytes of a
// .DIX file: as they are when they begin as an SQLite file does, else as
// changes to a sound index (three bytes each: where, little-endian, and
// the bits to flip there), so that the fuzzer reaches past the header.
// Whatever is read must write and read back the same; writing into a file
// that passed the check must not fail us either.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "companion/companion_file.h"
#include "companion/companion_store.h"
#include "support/companion_test_rows.h"

namespace {

using namespace companion;

std::vector<uint8_t> soundIndex() {
  Database db;
  std::vector<uint8_t> bytes;
  if (!newCompanionInMemory(db).ok() || !writeCompanion(db, companion_test::sampleRows()).ok() ||
      !db.toBytes(bytes).ok()) {
    std::abort();
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> sound = soundIndex();
  std::vector<uint8_t> bytes;
  if (size >= 16 && std::memcmp(data, "SQLite format 3", 16) == 0) {
    bytes.assign(data, data + size);
  } else {
    bytes = sound;
    for (size_t i = 0; i + 3 <= size; i += 3) {
      const size_t at = (data[i] | size_t{data[i + 1]} << 8) % bytes.size();
      bytes[at] ^= data[i + 2];
    }
  }

  Database db;
  if (!companionFromBytes(bytes, Access::ReadOnly, db).ok()) return 0;
  CompanionRows rows;
  CompanionLimits limits;
  limits.maxFiles = 10000;
  if (readCompanion(db, rows, limits).ok()) {
    Database copy;
    CompanionRows back;
    if (!newCompanionInMemory(copy).ok() || !writeCompanion(copy, rows).ok() ||
        !readCompanion(copy, back).ok() || !(back == rows)) {
      std::abort();
    }
  }
  Database writable;
  if (companionFromBytes(bytes, Access::ReadWrite, writable).ok()) {
    (void)writeCompanion(writable, companion_test::sampleRows());
  }
  return 0;
}
