// Feeds hostile bytes as the companion index beside a catalogue: as they
// are when they begin as an SQLite file does, else as changes to the
// catalogue's own sound index (three bytes each: where, little-endian,
// and the bits to flip there). Whatever G believes must belong to the
// catalogue: written again it is the same index, and read again the same
// notes.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalogue/catalogue_codec.h"
#include "catalogue/companion_beside.h"
#include "support/noted_catalogue.h"
#include "support/program_fixture.h"

namespace {

struct Sample {
  std::string catalogue;
  std::string index;
  Sample() {
    testing_support::ProgramFixture f;
    testing_support::addNotedSample(*f.p);
    catalogue = catalogue::encode(f.p->cat);
    if (!catalogue::companionFileBytes(f.p->cat, catalogue, index).ok()) std::abort();
  }
};

catalogue::CompanionLoad loadBeside(const std::string& catalogueBytes, const std::string& index,
                                    catalogue::Catalogue& cat) {
  platform::TestPlatform os;
  os.host().addFile("GAMES.DIR", catalogueBytes);
  os.host().addFile("GAMES.DIX", index);
  catalogue::allocateCatalogue(cat, 100, 10, 10);
  if (catalogue::decode(catalogueBytes, {100, 10, 10}, cat).outcome !=
      catalogue::LoadOutcome::Loaded) {
    std::abort();
  }
  return catalogue::loadCompanionBeside(os, "GAMES.DIR", catalogueBytes, cat);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Sample sample;
  std::string index;
  if (size >= 16 && std::memcmp(data, "SQLite format 3", 16) == 0) {
    index.assign(reinterpret_cast<const char*>(data), size);
  } else {
    index = sample.index;
    for (size_t i = 0; i + 3 <= size; i += 3) {
      const size_t at = (data[i] | size_t{data[i + 1]} << 8) % index.size();
      index[at] = static_cast<char>(index[at] ^ data[i + 2]);
    }
  }
  catalogue::Catalogue cat;
  const catalogue::CompanionLoad load = loadBeside(sample.catalogue, index, cat);
  if (load.found == catalogue::CompanionLoad::Found::SetAside && load.why.empty()) std::abort();
  if (load.found != catalogue::CompanionLoad::Found::Loaded) {
    if (cat.notes.kept || !cat.notes.files.empty()) std::abort();
    return 0;
  }
  std::string again;
  if (!catalogue::companionFileBytes(cat, sample.catalogue, again).ok()) std::abort();
  catalogue::Catalogue back;
  if (loadBeside(sample.catalogue, again, back).found != catalogue::CompanionLoad::Found::Loaded ||
      testing_support::notesByRecord(back) != testing_support::notesByRecord(cat)) {
    std::abort();
  }
  return 0;
}
