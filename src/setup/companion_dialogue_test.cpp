// G and W with a companion index: W writes the catalogue and then its
// index beside it, each whole, old or new, whenever the program is cut
// short; G believes an index only when it was written with the catalogue
// beside it, and says so in a line of its own when it sets one aside.
// Without an index, G and W do what they always did, byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/catalogue_codec.h"
#include "catalogue/companion_beside.h"
#include "setup/catalogue_file_dialogue.h"
#include "setup/companion_setting.h"
#include "setup/config_dialogue.h"
#include "support/host_files.h"
#include "support/noted_catalogue.h"
#include "support/program_fixture.h"

namespace setup {
namespace {

using testing_support::fileNames;
using testing_support::notesByRecord;

const char* kOutputPrompt = "\nName of output file (default DRAVENTO.DIR): ";
const char* kInputPrompt = "\nName of input file (default DRAVENTO.DIR): ";

struct Session : testing_support::ProgramFixture {
  explicit Session(bool noted = true) {
    if (noted) {
      testing_support::addNotedSample(*p);
    } else {
      testing_support::CatalogueBuilder b(*p);
      b.file(b.volume("PLAIN"), 0, "ONLY.TXT");
    }
    p->cat.unsaved = true;
  }
  catalogue::CatalogueLimits limits() const { return {p->cfg.maxFiles, p->cfg.maxDisks, 100}; }
  void write(const std::string& typed = "\r", bool backups = true) {
    os.type(typed);
    saveCatalogue(p->cat, p->con, backups);
  }
  void load(const std::string& typed = "\r") {
    os.type(typed);
    loadCatalogue(p->cat, p->con, limits());
  }
  std::string host(const std::string& name) { return os.host().contents(name).value_or("<none>"); }
};

TEST(CompanionDialogue, WriteThenLoadGivesEveryRecordItsNotes) {
  Session r;
  const auto notes = notesByRecord(r.p->cat);
  r.write();
  EXPECT_EQ(r.screen(), std::string(kOutputPrompt) + "\nWritten to disk\n");
  EXPECT_FALSE(r.p->cat.unsaved);
  EXPECT_EQ(r.host("DRAVENTO.DIR"), catalogue::encode(r.p->cat));
  std::vector<std::string> names = fileNames(r.os.host());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DRAVENTO.DIR", "DRAVENTO.DIX"}));

  Session fresh(false);
  fresh.p->cat.unsaved = false;
  fresh.os.host().addFile("DRAVENTO.DIR", r.host("DRAVENTO.DIR"));
  fresh.os.host().addFile("DRAVENTO.DIX", r.host("DRAVENTO.DIX"));
  fresh.load();
  EXPECT_EQ(fresh.screen(),
            std::string(kInputPrompt) +
                "\nFreeing previously used space, may take a while for large database...\n"
                "\nLoading...\n");
  EXPECT_TRUE(fresh.p->cat.notes.kept);
  EXPECT_TRUE(fresh.p->cat.notes.settings.fillChecksums);
  EXPECT_EQ(notesByRecord(fresh.p->cat), notes);
  // Written again, both files come out the same.
  fresh.write("again\r");
  EXPECT_EQ(fresh.host("AGAIN.DIR"), r.host("DRAVENTO.DIR"));
  EXPECT_EQ(fresh.host("AGAIN.DIX"), r.host("DRAVENTO.DIX"));
}

TEST(CompanionDialogue, TheCatalogueFileIsTheSameWithAndWithoutAnIndex) {
  Session with;
  Session without;
  without.p->cat.notes.clear();
  for (catalogue::FileEntry& f : without.p->cat.files) f.notes = catalogue::kNoNotes;
  for (catalogue::VolumeEntry& v : without.p->cat.volumes) v.notes = catalogue::kNoNotes;
  with.write();
  without.write();
  EXPECT_EQ(with.screen(), without.screen());
  EXPECT_EQ(with.host("DRAVENTO.DIR"), without.host("DRAVENTO.DIR"));
  EXPECT_EQ(fileNames(without.os.host()), std::vector<std::string>{"DRAVENTO.DIR"});
  EXPECT_EQ(without.os.host().journal,
            (std::vector<std::string>{"create ~DRV0000.TMP", "sync ~DRV0000.TMP",
                                      "replace ~DRV0000.TMP DRAVENTO.DIR",
                                      "sync directory DRAVENTO.DIR"}));
  // G of a catalogue without an index says what it always said.
  without.load();
  EXPECT_EQ(without.screen(),
            std::string(kInputPrompt) +
                "\nFreeing previously used space, may take a while for large database...\n"
                "\nLoading...\n");
  EXPECT_FALSE(without.p->cat.notes.kept);
}

TEST(CompanionDialogue, AnIndexThatIsNotTheCataloguesIsSetAsideAfterTheLoad) {
  Session r;
  r.write();
  const std::string oldIndex = r.host("DRAVENTO.DIX");
  // The catalogue changes (a comment) and is written by a program that
  // keeps no index: the index beside it is now another catalogue's.
  Session other(false);
  other.p->cat.unsaved = false;
  other.os.host().addFile("DRAVENTO.DIR", r.host("DRAVENTO.DIR"));
  other.os.host().addFile("DRAVENTO.DIX", oldIndex);
  other.load();
  ASSERT_TRUE(other.p->cat.notes.kept);
  other.p->cat.file(0).comment = other.p->cat.addText("changed");
  other.p->cat.notes.clear();
  other.write("\ry", false);
  other.screen();
  other.load();
  EXPECT_EQ(other.screen(),
            std::string(kInputPrompt) +
                "\nFreeing previously used space, may take a while for large database...\n"
                "\nLoading...\n"
                "\aCompanion index DRAVENTO.DIX set aside: it was not written with this "
                "catalogue file\n");
  EXPECT_FALSE(other.p->cat.notes.kept);
  EXPECT_EQ(other.host("DRAVENTO.DIX"), oldIndex);  // left as it is
  EXPECT_EQ(other.p->cat.fileCount(), 8);

  // Damaged bytes are set aside the same way.
  Session damaged(false);
  damaged.p->cat.unsaved = false;
  damaged.os.host().addFile("DRAVENTO.DIR", r.host("DRAVENTO.DIR"));
  std::string spoilt = oldIndex;
  spoilt.replace(spoilt.size() / 2, 64, std::string(64, '\xAA'));
  damaged.os.host().addFile("DRAVENTO.DIX", spoilt);
  damaged.load();
  const std::string said = damaged.screen();
  EXPECT_NE(said.find("\nLoading...\n\aCompanion index DRAVENTO.DIX set aside: "),
            std::string::npos)
      << said;
  EXPECT_FALSE(damaged.p->cat.notes.kept);
}

TEST(CompanionDialogue, WriteKeepsWholeFilesUnderBothNamesAtEveryStep) {
  Session d;
  d.os.host().addFile("DRAVENTO.DIR", "previous");
  d.os.host().addFile("DRAVENTO.DIX", "previous index");
  d.os.host().addFile("DRAVENTO.BAK", "older");
  d.write();
  EXPECT_EQ(d.os.host().journal,
            (std::vector<std::string>{
                "create ~DRV0000.TMP",  // the new catalogue
                "sync ~DRV0000.TMP",
                "create ~DRV0001.TMP",  // the new index
                "sync ~DRV0001.TMP",
                "rename DRAVENTO.BAK ~DRV0002.TMP",
                "link DRAVENTO.DIR DRAVENTO.BAK",
                "replace ~DRV0000.TMP DRAVENTO.DIR",  // the catalogue first
                "sync directory DRAVENTO.DIR",
                "remove ~DRV0002.TMP",
                "replace ~DRV0001.TMP DRAVENTO.DIX",  // then its index
                "sync directory DRAVENTO.DIX",
            }));
  const std::string freshDir = d.host("DRAVENTO.DIR"), freshDix = d.host("DRAVENTO.DIX");
  const auto notes = notesByRecord(d.p->cat);

  for (bool backups : {true, false}) {
    for (size_t cut = 0; cut <= d.os.host().journal.size(); ++cut) {
      const std::string at = (backups ? "backups, cut at " : "cut at ") + std::to_string(cut);
      Session k;
      k.os.host().addFile("DRAVENTO.DIR", "previous");
      k.os.host().addFile("DRAVENTO.DIX", "previous index");
      k.os.host().addFile("DRAVENTO.BAK", "older");
      k.os.host().changesBeforeCut = static_cast<long>(cut);
      try {
        k.write(backups ? "\r" : "\ry", backups);
      } catch (const platform::PowerCut&) {
      }
      k.os.host().loseUnsyncedData();
      const std::string dir = k.host("DRAVENTO.DIR"), dix = k.host("DRAVENTO.DIX");
      EXPECT_TRUE(dir == "previous" || dir == freshDir) << at;
      EXPECT_TRUE(dix == "previous index" || dix == freshDix) << at;
      // The catalogue goes in place first: never a new index beside an old one.
      EXPECT_FALSE(dir == "previous" && dix == freshDix) << at;

      // A load afterwards believes the index only when both are new.
      Session g(false);
      g.p->cat.unsaved = false;
      for (const std::string& name : fileNames(k.os.host())) {
        g.os.host().addFile(name, k.host(name));
      }
      g.load();
      const std::string said = g.screen();
      if (dir == freshDir) {
        EXPECT_EQ(g.p->cat.notes.kept, dix == freshDix) << at;
        EXPECT_EQ(said.find("set aside") != std::string::npos, dix != freshDix) << at << said;
        if (dix == freshDix) {
          EXPECT_EQ(notesByRecord(g.p->cat), notes) << at;
        }
      }

      // The next W clears what the cut one left and writes both again.
      k.os.host().changesBeforeCut = -1;
      k.screen();
      k.write(backups ? "\r" : "\ry", backups);
      EXPECT_EQ(k.host("DRAVENTO.DIR"), freshDir) << at;
      EXPECT_EQ(k.host("DRAVENTO.DIX"), freshDix) << at;
      std::vector<std::string> names = fileNames(k.os.host());
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{"DRAVENTO.BAK", "DRAVENTO.DIR", "DRAVENTO.DIX"}))
          << at;
    }
  }
}

TEST(CompanionDialogue, AnIndexThatCannotBeWrittenSavesNothing) {
  Session r;
  r.os.host().addFile("DRAVENTO.DIR", "previous");
  r.os.host().addDirectory("DRAVENTO.DIX");  // nothing can replace it
  r.write();
  EXPECT_EQ(r.screen(),
            std::string(kOutputPrompt) +
                "\nOld file renamed DRAVENTO.BAK\nWritten to disk\n"
                "\aUnable to write companion index DRAVENTO.DIX, its notes not saved\n");
  EXPECT_TRUE(r.p->cat.unsaved);  // Q still warns
  EXPECT_TRUE(r.os.host().find("DRAVENTO.DIX")->isDirectory());

  Session full;
  full.os.host().writeLimit = 400;  // the catalogue fits, its index does not
  full.write();
  EXPECT_EQ(full.screen(),
            std::string(kOutputPrompt) +
                "\n\aUnable to write companion index DRAVENTO.DIX, database not saved\n");
  EXPECT_EQ(fileNames(full.os.host()), std::vector<std::string>{});
  EXPECT_TRUE(full.p->cat.unsaved);
}

TEST(CompanionSetting, KStartsAnIndexAndKeepsItsOneSetting) {
  Session r(false);
  r.p->cat.unsaved = false;
  r.os.type("n");
  chooseCompanionSetting(*r.p);
  EXPECT_EQ(r.screen(), "Read file contents for checksums when disks are added (Y/N)? N\bn\n");
  EXPECT_FALSE(r.p->cat.notes.kept);
  EXPECT_FALSE(r.p->cat.unsaved);
  // No index: the configuration shows what it always showed.
  showConfiguration(*r.p);
  const std::string before = r.screen();
  EXPECT_EQ(before.find("Companion"), std::string::npos);

  r.os.type("y");
  chooseCompanionSetting(*r.p);
  EXPECT_EQ(r.screen(),
            "Read file contents for checksums when disks are added (Y/N)? N\by\n"
            "Long names and checksums will be kept in a companion index (.DIX)\n");
  EXPECT_TRUE(r.p->cat.notes.kept);
  EXPECT_TRUE(r.p->cat.notes.settings.fillChecksums);
  EXPECT_TRUE(r.p->cat.unsaved);
  showConfiguration(*r.p);
  EXPECT_EQ(r.screen(), before + "  Companion index kept, file contents read for checksums (K)\n");

  // ENTER keeps the setting; N turns the reading off, the index stays.
  r.os.type("\r");
  chooseCompanionSetting(*r.p);
  EXPECT_TRUE(r.p->cat.notes.settings.fillChecksums);
  r.os.type("n");
  chooseCompanionSetting(*r.p);
  EXPECT_TRUE(r.p->cat.notes.kept);
  EXPECT_FALSE(r.p->cat.notes.settings.fillChecksums);
  r.screen();

  // The setting is the index's: it comes back with it from W and G.
  r.write();
  Session g(false);
  g.p->cat.unsaved = false;
  g.os.host().addFile("DRAVENTO.DIR", r.host("DRAVENTO.DIR"));
  g.os.host().addFile("DRAVENTO.DIX", r.host("DRAVENTO.DIX"));
  g.load();
  EXPECT_TRUE(g.p->cat.notes.kept);
  EXPECT_FALSE(g.p->cat.notes.settings.fillChecksums);
}

}  // namespace
}  // namespace setup
