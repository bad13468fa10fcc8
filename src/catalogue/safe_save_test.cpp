#include "catalogue/safe_save.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/host_files.h"
#include "support/memory_drive.h"
#include "support/test_platform.h"

namespace catalogue {
namespace {

using testing_support::fileNames;

/// Two programs running side by side on one disk, drive S:.
struct TwoPrograms {
  std::shared_ptr<platform::MemoryDrive> disk = std::make_shared<platform::MemoryDrive>();
  platform::TestPlatform first, second;
  TwoPrograms() {
    first.attachDrive('S', disk);
    second.attachDrive('S', disk);
  }
};

// A save's scratch file is its own from its creation until it is in place:
// the clean-up of another save in the same directory passes over it (and
// takes only what no running program holds), so each save puts its own
// file under the name.
TEST(SafeSave, AScratchFileInUseIsPassedOverByAnotherSavesCleanUp) {
  TwoPrograms t;
  t.disk->addFile("\\CAT.DIR", "old");
  t.disk->addFile("\\~DRV0005.TMP", "left by a save cut short");
  std::unique_ptr<SafeSave> a = SafeSave::begin(t.first, "S:CAT.DIR");
  ASSERT_TRUE(a);
  ASSERT_EQ(a->write("first program's"), SaveOutcome::Done);

  std::unique_ptr<SafeSave> b = SafeSave::begin(t.second, "S:CAT.DIR");
  ASSERT_TRUE(b);
  ASSERT_EQ(b->write("second program's"), SaveOutcome::Done);
  EXPECT_EQ(b->replace().outcome, SaveOutcome::Done);
  EXPECT_EQ(t.disk->contents("CAT.DIR"), "second program's");
  EXPECT_EQ(a->replace().outcome, SaveOutcome::Done);
  EXPECT_EQ(t.disk->contents("CAT.DIR"), "first program's");
  EXPECT_EQ(t.disk->journal, (std::vector<std::string>{
                                 "remove ~DRV0005.TMP", "create ~DRV0000.TMP", "sync ~DRV0000.TMP",
                                 "create ~DRV0001.TMP", "sync ~DRV0001.TMP",
                                 "replace ~DRV0001.TMP CAT.DIR", "sync directory CAT.DIR",
                                 "replace ~DRV0000.TMP CAT.DIR", "sync directory CAT.DIR"}));
  EXPECT_EQ(fileNames(*t.disk), std::vector<std::string>{"CAT.DIR"});
}

// The older backup, moved aside under a scratch name until the new file is
// in place, is held too: another save's clean-up at that moment leaves it.
TEST(SafeSave, AnOlderBackupMovedAsideIsHeldUntilItIsErased) {
  TwoPrograms t;
  t.disk->addFile("\\CAT.DIR", "old");
  t.disk->addFile("\\CAT.BAK", "older");
  std::unique_ptr<SafeSave> other;
  t.disk->beforeChange = [&](const std::string& change) {
    if (change == "link CAT.DIR CAT.BAK") other = SafeSave::begin(t.second, "S:CAT.DIR");
  };
  std::unique_ptr<SafeSave> a = SafeSave::begin(t.first, "S:CAT.DIR");
  ASSERT_EQ(a->write("new"), SaveOutcome::Done);
  const Placed placed = a->replace(std::string("S:CAT.BAK"));
  EXPECT_EQ(placed.outcome, SaveOutcome::Done);
  EXPECT_TRUE(placed.erasedOldBackup);
  EXPECT_TRUE(placed.madeBackup);
  ASSERT_TRUE(other);
  EXPECT_EQ(t.disk->journal,
            (std::vector<std::string>{"create ~DRV0000.TMP", "sync ~DRV0000.TMP",
                                      "rename CAT.BAK ~DRV0001.TMP", "create ~DRV0002.TMP",
                                      "link CAT.DIR CAT.BAK", "replace ~DRV0000.TMP CAT.DIR",
                                      "sync directory CAT.DIR", "remove ~DRV0001.TMP"}));
  EXPECT_EQ(t.disk->contents("CAT.DIR"), "new");
  EXPECT_EQ(t.disk->contents("CAT.BAK"), "old");
  other.reset();  // the second save is abandoned: its scratch file goes
  EXPECT_EQ(fileNames(*t.disk), (std::vector<std::string>{"CAT.DIR", "CAT.BAK"}));
}

// A run cut short holds nothing any more: what it left goes at the next
// save, which also never finds its own leftovers in the way.
TEST(SafeSave, WhatARunCutShortLeftGoesAtTheNextSave) {
  TwoPrograms t;
  t.disk->addFile("\\CAT.DIR", "old");
  t.disk->changesBeforeCut = 2;  // create, sync, then the power goes
  try {
    std::unique_ptr<SafeSave> cut = SafeSave::begin(t.first, "S:CAT.DIR");
    ASSERT_EQ(cut->write("lost"), SaveOutcome::Done);
    cut->replace();
    FAIL() << "the replace was to be cut";
  } catch (const platform::PowerCut&) {
  }
  EXPECT_EQ(fileNames(*t.disk), (std::vector<std::string>{"CAT.DIR", "~DRV0000.TMP"}));
  t.disk->changesBeforeCut = -1;
  std::unique_ptr<SafeSave> next = SafeSave::begin(t.second, "S:CAT.DIR");
  ASSERT_EQ(next->write("kept"), SaveOutcome::Done);
  EXPECT_EQ(next->replace().outcome, SaveOutcome::Done);
  EXPECT_EQ(t.disk->contents("CAT.DIR"), "kept");
  EXPECT_EQ(fileNames(*t.disk), std::vector<std::string>{"CAT.DIR"});
}

TEST(SafeSave, ANewFileNeverReplacesWhatTookItsName) {
  TwoPrograms t;
  std::unique_ptr<SafeSave> save = SafeSave::begin(t.first, "S:NEW.DIR");
  ASSERT_EQ(save->write("merged"), SaveOutcome::Done);
  t.disk->addFile("\\NEW.DIR", "someone else's");
  EXPECT_EQ(save->create(), SaveOutcome::NameTaken);
  EXPECT_EQ(t.disk->contents("NEW.DIR"), "someone else's");
  EXPECT_EQ(fileNames(*t.disk), std::vector<std::string>{"NEW.DIR"});
}

TEST(SafeSave, TheBackupNameHasTheExtensionBak) {
  EXPECT_EQ(backupNameOf("DRAVENTO.DIR"), "DRAVENTO.BAK");
  EXPECT_EQ(backupNameOf("B:\\CATS\\MINE"), "B:\\CATS\\MINE.BAK");
  EXPECT_EQ(backupNameOf("./a.b/cat.dir"), "./a.b/cat.BAK");
}

}  // namespace
}  // namespace catalogue
