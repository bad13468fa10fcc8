// The companion index kept in step with its catalogue by the commands that
// change the catalogue: N, R, a disk read again in place of itself, a
// sort and a new comment. After each, W and G give every record the notes
// it had (or, for a disk read again, those of the new reading).

#include <gtest/gtest.h>

#include "dravento/maintenance.h"
#include "indexing/add_disks.h"
#include "selection/sort_list.h"
#include "selection/sorting.h"
#include "setup/catalogue_file_dialogue.h"
#include "support/noted_catalogue.h"
#include "support/program_fixture.h"

namespace {

using testing_support::notesByRecord;

struct Noted : testing_support::ProgramFixture {
  Noted() {
    testing_support::addNotedSample(*p);
    p->cat.unsaved = false;
  }
  /// W, then G of the file in a fresh program: its records' notes.
  std::map<std::string, std::string> writtenAndLoaded() {
    os.type("\r");
    setup::saveCatalogue(p->cat, p->con, false);
    testing_support::ProgramFixture fresh;
    for (const char* name : {"DRAVENTO.DIR", "DRAVENTO.DIX"}) {
      fresh.os.host().addFile(name, os.host().contents(name).value_or(""));
    }
    fresh.os.type("\r");
    setup::loadCatalogue(fresh.p->cat, fresh.p->con, {1000, 100, 200});
    const std::string said = fresh.screen();
    EXPECT_EQ(said.find("set aside"), std::string::npos) << said;
    EXPECT_TRUE(fresh.p->cat.notes.kept);
    return notesByRecord(fresh.p->cat);
  }
};

/// `notes` with every key that begins with `from` beginning with `to` instead.
std::map<std::string, std::string> renamed(std::map<std::string, std::string> notes,
                                           const std::string& from, const std::string& to) {
  std::map<std::string, std::string> out;
  for (auto& [key, value] : notes) {
    out[key.rfind(from, 0) == 0 ? to + key.substr(from.size()) : key] = value;
  }
  return out;
}

TEST(CompanionInStep, RenamingTheFirstOfTwoDisksOfOneName) {
  Noted n;
  auto before = notesByRecord(n.p->cat);
  n.os.type("twin\rsingle\r");
  dravento::renameDisk(*n.p);
  ASSERT_EQ(std::string(n.p->cat.volume(1).name), "SINGLE     ");
  n.screen();
  // The first TWIN is SINGLE now, the second the only TWIN: each keeps its notes.
  auto want =
      renamed(renamed(before, "TWIN       #1", "SINGLE     #1"), "TWIN       #2", "TWIN       #1");
  EXPECT_EQ(n.writtenAndLoaded(), want);
}

TEST(CompanionInStep, RemovingADisk) {
  for (const char* gone : {"GAMES 1", "TWIN"}) {
    Noted n;
    auto before = notesByRecord(n.p->cat);
    n.os.type(std::string("e") + gone + "\r\r");
    dravento::removeDisks(*n.p);
    n.screen();
    std::map<std::string, std::string> want;
    const std::string padded = catalogue::padVolumeName(gone) + "#1";
    for (const auto& [key, value] : before) {
      if (key.rfind(padded, 0) == 0) continue;
      want[key] = value;
    }
    if (std::string(gone) == "TWIN") want = renamed(want, "TWIN       #2", "TWIN       #1");
    EXPECT_EQ(n.writtenAndLoaded(), want) << gone;
  }
}

TEST(CompanionInStep, SortingAndCommenting) {
  Noted n;
  const auto before = notesByRecord(n.p->cat);
  ASSERT_EQ(selection::readSortList("-2,1", n.p->sort).result,
            selection::SortListReading::Result::Keys);
  n.p->sort = selection::readSortList("-2,1", n.p->sort).keys;
  selection::sortFiles(*n.p);
  n.p->cat.file(1).comment = n.p->cat.addText("a new comment");
  EXPECT_EQ(n.writtenAndLoaded(), before);
}

TEST(CompanionInStep, ADiskReadAgainInPlaceOfItself) {
  Noted n;
  const auto before = notesByRecord(n.p->cat);
  platform::MemoryDrive& a = n.os.drive('A');
  a.label = "GAMES 1    ";
  a.addFile("\\README.TXT", "read me").longName = "ReadMe.txt";
  a.addFile("\\NEW.TXT", "new");
  n.p->cat.notes.settings.fillChecksums = false;
  n.os.type(" \rx");  // the disk, yes to replacing it, then done
  indexing::addDisks(*n.p);
  const std::string said = n.screen();
  ASSERT_NE(said.find("Volume GAMES 1     replaced"), std::string::npos) << said;
  // GAMES 1 comes last now, with the notes of the new reading.
  std::map<std::string, std::string> want;
  for (const auto& [key, value] : before) {
    if (key.rfind("GAMES 1", 0) != 0) want[key] = value;
  }
  want["GAMES 1    #1:Root\\README.TXT"] = "ReadMe.txt||";
  want["GAMES 1    #1:Root\\NEW.TXT"] = "-";
  const auto got = n.writtenAndLoaded();
  std::string disk = got.at("GAMES 1    #1");
  EXPECT_EQ(disk, "|||at") << "a disk in memory has no source";
  want["GAMES 1    #1"] = disk;
  EXPECT_EQ(got, want);
}

}  // namespace
