// Feeds arbitrary bytes to the configuration reader as the file DRAVENTO.CNF.
// Whatever the reader accepts must be written and read back unchanged.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "program/program.h"
#include "setup/config_file.h"
#include "support/test_platform.h"

namespace {

// Compares up to the terminating zero only, so leftover bytes behind a text do not count as a
// difference.
bool sameText(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

/// The stored fields of two records agree.
bool sameStoredFields(const config::ConfigRecord& a, const config::ConfigRecord& b) {
  // Equal counts are settled here first, so the exception loop below can use a's count for both
  // records.
  if (a.maxFiles != b.maxFiles || a.maxDisks != b.maxDisks || a.maxSubdirs != b.maxSubdirs ||
      a.expertMode != b.expertMode || a.printerWidth != b.printerWidth ||
      a.printerLines != b.printerLines || a.exceptionCount != b.exceptionCount) {
    return false;
  }
  // Both arrays must list the same flags in the same order, since memcmp pairs them by position.
  const int16_t flagsA[] = {a.makeBakFiles, a.oneLine,        a.pauseAtPageEnd, a.printSize,
                            a.printDate,    a.printTime,      a.printSeconds,   a.printVolume,
                            a.printSubdir,  a.printComment,   a.printCategory,  a.extractArc,
                            a.printArcName, a.flagDuplicates, a.truncateLines,  a.ibmPfLayout};
  const int16_t flagsB[] = {b.makeBakFiles, b.oneLine,        b.pauseAtPageEnd, b.printSize,
                            b.printDate,    b.printTime,      b.printSeconds,   b.printVolume,
                            b.printSubdir,  b.printComment,   b.printCategory,  b.extractArc,
                            b.printArcName, b.flagDuplicates, b.truncateLines,  b.ibmPfLayout};
  if (std::memcmp(flagsA, flagsB, sizeof flagsA) != 0) return false;
  for (size_t d = 0; d < 2; ++d) {
    if (!sameText(a.indexRoot[d].data(), b.indexRoot[d].data()) ||
        !sameText(a.indexPattern[d].data(), b.indexPattern[d].data())) {
      return false;
    }
  }
  for (uint16_t i = 0; i < a.exceptionCount; ++i) {
    if (!sameText(a.exceptionName[i].data(), b.exceptionName[i].data()) ||
        !sameText(a.exceptionExt[i].data(), b.exceptionExt[i].data())) {
      return false;
    }
  }
  for (size_t i = 0; i < 26; ++i) {
    if (!sameText(a.categories[i].data(), b.categories[i].data())) return false;
  }
  return a.colorAttr == b.colorAttr && a.colorFore == b.colorFore && a.colorBack == b.colorBack;
}

}  // namespace

// A rejected input is a normal result and returns 0; abort is kept for a broken rule, so that the
// fuzzer records the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::TestPlatform os;
  os.host().addFile("DRAVENTO.CNF", std::string(reinterpret_cast<const char*>(data), size));
  program::Program p(os);
  if (!setup::readConfiguration(p, "DRAVENTO.CNF")) return 0;
  // Checked before the copy is written and compared, because both steps depend on a count within
  // the 20 table entries.
  if (p.cfg.exceptionCount > 20) std::abort();

  // Whatever was accepted must also be writable; a failed save would leave no COPY.CNF, and the
  // next read would then abort.
  setup::writeConfiguration(p, "COPY.CNF");
  // A second record on the same platform, so it sees the copy but shares no fields with p.
  program::Program q(os);
  if (!setup::readConfiguration(q, "COPY.CNF")) std::abort();
  if (!sameStoredFields(p.cfg, q.cfg)) std::abort();
  return 0;
}
