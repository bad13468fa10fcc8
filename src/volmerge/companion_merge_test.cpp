// VOLMERGE and the companion indexes beside its inputs: the merged
// catalogue gets an index holding the notes of both, each beside its
// record; without any index it merges exactly as it always did.

#include "volmerge/companion_merge.h"

#include <gtest/gtest.h>

#include "catalogue/catalogue_codec.h"
#include "catalogue/companion_beside.h"
#include "support/host_files.h"
#include "support/noted_catalogue.h"
#include "support/program_fixture.h"
#include "volmerge/merge.h"

namespace {

using testing_support::fileNames;
using testing_support::notesByRecord;

/// A catalogue file and its companion index's bytes ("" for none).
struct Input {
  std::string catalogue;
  std::string companion;
  std::map<std::string, std::string> notes;
};

/// The sample, or a catalogue of one disk HOME with one noted file.
Input input(bool sample, bool withIndex) {
  testing_support::ProgramFixture f;
  if (sample) {
    testing_support::addNotedSample(*f.p);
  } else {
    testing_support::CatalogueBuilder b(*f.p);
    const uint16_t home = b.volume("HOME");
    testing_support::noteFile(f.p->cat, b.file(home, 0, "LETTER.TXT", 2),
                              {"Letter to mum.txt", 2, testing_support::sumsOf("hi"), {}});
    f.p->cat.notes.kept = true;
  }
  Input in;
  in.catalogue = catalogue::encode(f.p->cat);
  in.notes = notesByRecord(f.p->cat);
  if (withIndex) {
    EXPECT_TRUE(catalogue::companionFileBytes(f.p->cat, in.catalogue, in.companion).ok());
  }
  return in;
}

struct Merge {
  platform::TestPlatform os;
  int status = -1;
  std::string screen;
  Merge(const Input& one, const Input& two) {
    os.host().addFile("ONE.DIR", one.catalogue);
    os.host().addFile("TWO.DIR", two.catalogue);
    if (!one.companion.empty()) os.host().addFile("ONE.DIX", one.companion);
    if (!two.companion.empty()) os.host().addFile("TWO.DIX", two.companion);
  }
  void run() {
    os.type("one.dir\rtwo.dir\rout.dir\r");
    status = volmerge::runVolmerge(os);
    screen = os.takeScreen();
  }
  /// The merged catalogue with the notes of the index beside it.
  catalogue::Catalogue merged(catalogue::CompanionLoad::Found expected) {
    catalogue::Catalogue cat;
    catalogue::allocateCatalogue(cat, 100, 10, 10);
    const std::string bytes = os.host().contents("OUT.DIR").value_or("");
    EXPECT_EQ(catalogue::decode(bytes, {100, 10, 10}, cat).outcome, catalogue::LoadOutcome::Loaded);
    EXPECT_EQ(catalogue::loadCompanionBeside(os, "OUT.DIR", bytes, cat).found, expected);
    return cat;
  }
};

/// The notes of `second` as the merged catalogue names its records, after
/// the disks of `first`.
std::map<std::string, std::string> merged(const Input& first, const Input& second) {
  std::map<std::string, std::string> out = first.notes;
  for (const auto& [key, value] : second.notes) {
    std::string shifted = key;
    // Only HOME and the sample's disks meet here: TWIN of the second
    // sample follows the first sample's two.
    for (int n : {2, 1}) {
      const std::string from = "TWIN       #" + std::to_string(n);
      if (key.rfind(from, 0) == 0 && first.notes.count("TWIN       #1")) {
        shifted = "TWIN       #" + std::to_string(n + 2) + key.substr(from.size());
      }
    }
    if (key.rfind("GAMES 1    #1", 0) == 0 && first.notes.count("GAMES 1    #1")) {
      shifted = "GAMES 1    #2" + key.substr(13);
    }
    out[shifted] = value;
  }
  return out;
}

TEST(CompanionMerge, TheMergedIndexHoldsTheNotesOfBoth) {
  const Input one = input(true, true), two = input(false, true);
  Merge m(one, two);
  m.run();
  EXPECT_EQ(m.status, 0) << m.screen;
  EXPECT_EQ(m.screen.find("Companion"), std::string::npos) << m.screen;
  EXPECT_TRUE(m.os.host().contents("OUT.DIX"));
  catalogue::Catalogue cat = m.merged(catalogue::CompanionLoad::Found::Loaded);
  EXPECT_EQ(notesByRecord(cat), merged(one, two));
  EXPECT_TRUE(cat.notes.settings.fillChecksums);

  // A catalogue merged with itself keeps both copies' notes, disks of one
  // name and all.
  Merge self(one, one);
  self.os.host().addFile("TWO.DIX", one.companion);
  self.run();
  EXPECT_EQ(notesByRecord(self.merged(catalogue::CompanionLoad::Found::Loaded)), merged(one, one));
}

TEST(CompanionMerge, AnInputWithoutAnIndexAddsRecordsWithoutNotes) {
  Input one = input(true, true);
  Input two = input(false, false);
  Merge m(one, two);
  m.run();
  EXPECT_EQ(m.status, 0);
  std::map<std::string, std::string> want = one.notes;
  want["HOME       #1"] = "-";
  want["HOME       #1:Root\\LETTER.TXT"] = "-";
  EXPECT_EQ(notesByRecord(m.merged(catalogue::CompanionLoad::Found::Loaded)), want);
}

TEST(CompanionMerge, WithoutAnyIndexNothingChanges) {
  const Input one = input(true, false), two = input(false, false);
  Merge m(one, two);
  m.run();
  EXPECT_EQ(m.status, 0);
  EXPECT_EQ(m.screen.substr(m.screen.size() - 11), "** Done **\n");
  EXPECT_EQ(m.screen.find("Companion"), std::string::npos);
  EXPECT_EQ(fileNames(m.os.host()), (std::vector<std::string>{"ONE.DIR", "TWO.DIR", "OUT.DIR"}));
}

TEST(CompanionMerge, AnIndexThatIsNotItsInputsIsSetAside) {
  Input one = input(true, true), two = input(false, true);
  two.companion = one.companion;  // the sample's index beside another catalogue
  Merge m(one, two);
  m.run();
  EXPECT_EQ(m.status, 0);
  EXPECT_NE(m.screen.find("Companion index TWO.DIX set aside: it was not written with this "
                          "catalogue file\n** Done **\n"),
            std::string::npos)
      << m.screen;
  std::map<std::string, std::string> want = one.notes;
  want["HOME       #1"] = "-";
  want["HOME       #1:Root\\LETTER.TXT"] = "-";
  EXPECT_EQ(notesByRecord(m.merged(catalogue::CompanionLoad::Found::Loaded)), want);
}

TEST(CompanionMerge, AnIndexAlreadyUnderTheOutputsNameIsLeftAlone) {
  const Input one = input(true, true), two = input(false, true);
  Merge m(one, two);
  m.os.host().addFile("OUT.DIX", "someone's");
  m.run();
  EXPECT_EQ(m.status, volmerge::kMergeFailed);
  EXPECT_NE(m.screen.find("Companion index OUT.DIX already exists, not written\n** Done **\n"),
            std::string::npos)
      << m.screen;
  EXPECT_EQ(m.os.host().contents("OUT.DIX"), "someone's");
  EXPECT_TRUE(m.os.host().contents("OUT.DIR"));
}

}  // namespace
