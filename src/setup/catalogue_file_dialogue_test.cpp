/*
 * Runs the write and load commands on a scripted in-memory machine and checks the exact console
 * text, the files left on the drive and the catalogue's unsaved flag. Keys are queued before a
 * command is called, because the command reads its answers from that queue; the screen text is
 * then taken, which also empties it for the next command. Expected file contents come from
 * serialising the same in-memory catalogue. Failures, power cuts and names already taken are set
 * up on the memory drive beforehand, and its journal shows the order of changes. For two writers
 * at once, a drive hook runs one whole write inside another.
 */
#include "setup/catalogue_file_dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/catalogue_fixture.h"
#include "support/host_files.h"
#include "support/test_platform.h"

namespace catalogue {
namespace {

using setup::loadCatalogue;
using setup::readCatalogue;
using setup::saveCatalogue;

using platform::keys::kEsc;
using testing_support::fileNames;

/// A scripted machine with a small catalogue in memory.
struct Dialogue : testing_support::CatalogueFixture {
  // Two new Dialogues hold equal catalogues, so bytes serialised from one can be compared with a
  // file written by another.
  Dialogue() { addSample(); }
  // Gives one disk with NOTES.TXT (1000 bytes, category "Docs") at directory index 0 and MAIN.C
  // (1001 bytes, comment "entry point") at index 1. Each optional text is thus present on one file
  // and absent on the other.
  void addSample() {
    VolumeEntry work;
    // The name is padded with blanks to eleven characters; strcpy adds the terminator, so the
    // field must hold at least twelve.
    std::strcpy(work.name, "WORK       ");
    work.totalBytes = 362496;
    work.fileCount = 2;
    work.dirCount = 1;
    cat.volumes.push_back(work);
    cat.appendSubdirectory(0, "\\SRC");
    for (uint16_t i = 0; i < 2; ++i) {
      FileEntry f;
      std::strcpy(f.name, i ? "MAIN" : "NOTES");
      std::strcpy(f.ext, i ? "C" : "TXT");
      f.dir = i;
      f.size = 1000 + i;
      if (i == 1) f.comment = cat.addText("entry point");
      if (i == 0) f.category = cat.addText("Docs");
      cat.appendFile(f);
    }
    // Set so that a successful write shows as the flag being cleared. A load then also asks its
    // question first, so tests that go straight to the name prompt clear the flag themselves.
    cat.unsaved = true;
  }
  // Serialises the catalogue as it stands at the call, so a test that needs the earlier bytes must
  // take them before changing it.
  std::string written() { return testing_support::writeToText(cat).bytes; }
  std::string host(const std::string& name) { return os.host().contents(name).value_or("<none>"); }
};

// These two texts hold only while DRVODIR is unset and the last name used is still DRAVENTO.DIR;
// otherwise the default in brackets differs and the test spells out the prompt.
const char* kOutputPrompt = "\nName of output file (default DRAVENTO.DIR): ";
const char* kInputPrompt = "\nName of input file (default DRAVENTO.DIR): ";

// The second machine already holds the sample when it loads the first one's bytes. A load that
// added to the catalogue instead of replacing it would change what the following write produces.
TEST(CatalogueDialogue, WriteLoadWriteGivesTheSameBytes) {
  Dialogue d;
  const std::string first = d.written();
  d.os.type("\r");
  saveCatalogue(d.cat, d.con, true);
  EXPECT_EQ(d.os.takeScreen(), std::string(kOutputPrompt) + "\nWritten to disk\n");
  EXPECT_FALSE(d.cat.unsaved);
  EXPECT_EQ(d.host("DRAVENTO.DIR"), first);
  // With no earlier file there is nothing to back up, so neither a .BAK nor a scratch file may
  // remain.
  EXPECT_EQ(fileNames(d.os.host()), std::vector<std::string>{"DRAVENTO.DIR"});

  Dialogue fresh;
  fresh.os.host().addFile("DRAVENTO.DIR", first);
  // Otherwise the load would first ask about unsaved work and take the ENTER below as its answer,
  // No.
  fresh.cat.unsaved = false;
  fresh.os.type("\r");
  loadCatalogue(fresh.cat, fresh.con, fresh.limits);
  EXPECT_EQ(fresh.os.takeScreen(),
            std::string(kInputPrompt) +
                "\nFreeing previously used space, may take a while for large database...\n"
                "\nLoading...\n");
  fresh.os.type("again\r");
  saveCatalogue(fresh.cat, fresh.con, true);
  // Typed text is shown in capitals after an erase-to-end-of-line sequence, which does not appear
  // when ENTER alone accepts the default. The missing extension is filled in, so AGAIN becomes
  // AGAIN.DIR.
  EXPECT_EQ(fresh.os.takeScreen(), std::string(kOutputPrompt) + "\x1b[KAGAIN\nWritten to disk\n");
  EXPECT_EQ(fresh.host("AGAIN.DIR"), first);
}

// Missing parts come from the name on offer: B:CAT gains .DIR, and typing only .OLD then changes
// B:CAT.DIR to B:CAT.OLD.
TEST(CatalogueDialogue, TheNameIsCompletedFromTheLastOneAndFromDrvodir) {
  Dialogue d;
  d.os.env["DRVODIR"] = "B:CAT";
  d.os.drive('B');
  d.os.type("\r");
  saveCatalogue(d.cat, d.con, true);
  EXPECT_EQ(d.os.takeScreen(), "\nName of output file (default B:CAT.DIR): \nWritten to disk\n");
  EXPECT_TRUE(d.os.drive('B').contents("CAT.DIR"));
  // The name just used is offered next time, and a typed part replaces its part.
  d.os.type(".OLD\r");
  saveCatalogue(d.cat, d.con, true);
  EXPECT_EQ(d.os.takeScreen(),
            "\nName of output file (default B:CAT.DIR): \x1b[K.OLD\nWritten to disk\n");
  EXPECT_TRUE(d.os.drive('B').contents("CAT.OLD"));
  EXPECT_EQ(d.cat.catalogueFileName, "B:CAT.OLD");
  // The counter is read from the host drive although both files went to B:.
  EXPECT_EQ(d.os.host().resets, 2);  // a reset before each write
}

// The steps form a chain. "q:" changes only the drive, giving Q:DRAVENTO.DIR; a path beginning
// with a slash drops that drive; "b:" puts a drive before the whole path; "./cats" drops it again
// and takes .DIR from the default, giving ./CATS.DIR, the one file that exists.
TEST(CatalogueDialogue, AHostPathDoesNotTakeTheDriveOfAnEarlierName) {
  Dialogue d;
  const std::string catalogue = d.written();
  d.os.host().addFile("CATS.DIR", catalogue);
  d.cat.unsaved = false;
  struct Step {
    const char* typed;
    const char* shown;  // the prompt's default, then what the load says
  } steps[] = {
      {"q:\r", "(default DRAVENTO.DIR): \x1b[KQ:\n\aFile Q:DRAVENTO.DIR not found\n"},
      {"/home/me/cats.dir\r",
       "(default Q:DRAVENTO.DIR): \x1b[K/HOME/ME/CATS.DIR\n\aFile /HOME/ME/CATS.DIR not found\n"},
      {"\r", "(default /HOME/ME/CATS.DIR): \n\aFile /HOME/ME/CATS.DIR not found\n"},
      {"b:\r", "(default /HOME/ME/CATS.DIR): \x1b[KB:\n\aFile B:/HOME/ME/CATS.DIR not found\n"},
      {"./cats\r",
       "(default B:/HOME/ME/CATS.DIR): \x1b[K./CATS\n"
       "Freeing previously used space, may take a while for large database...\n"
       "\nLoading...\n"},
  };
  // One machine serves all the steps, in this order, because each prompt offers the name the step
  // before left. A load that finds no file still keeps its name as the next default.
  for (const Step& step : steps) {
    d.os.type(step.typed);
    loadCatalogue(d.cat, d.con, d.limits);
    EXPECT_EQ(d.os.takeScreen(), std::string("\nName of input file ") + step.shown) << step.typed;
  }
  EXPECT_EQ(d.cat.catalogueFileName, "./CATS.DIR");
  // Two files, not four: the loaded catalogue took the place of the sample.
  EXPECT_EQ(d.cat.fileCount(), 2);
}

TEST(CatalogueDialogue, TheNameUsedIsTheNameOfferedNextTime) {
  // A name typed without a drive keeps its directories whole (they are host
  // names) when it takes the drive of the name offered; the next prompt
  // offers that name, and ENTER or a new base name finds the same directory.
  Dialogue d;
  d.os.env["DRVODIR"] = "B:CAT";
  // Thirteen letters, more than the eight a DOS name allows, so a whole directory name and a cut
  // one lead to different places.
  d.os.drive('B').addDirectory("\\LONGDIRECTORY");
  struct Step {
    const char* typed;
    const char* shown;
  } steps[] = {
      {"longdirectory/x\r", "(default B:CAT.DIR): \x1b[KLONGDIRECTORY/X\nWritten to disk\n"},
      {"\r",
       "(default B:LONGDIRECTORY/X.DIR): \nOld file renamed B:LONGDIRECTORY/X.BAK\n"
       "Written to disk\n"},
      {"y\r", "(default B:LONGDIRECTORY/X.DIR): \x1b[KY\nWritten to disk\n"},
      // Typed with its drive, a directory is a DOS name and is cut as DOS cuts it.
      {"b:\\longdirectory\\z\r",
       "(default B:LONGDIRECTORY/Y.DIR): \x1b[KB:\\LONGDIRECTORY\\Z\n"
       "\aUnable to open file B:\\LONGDIRE\\Z.DIR for output\n"},
      {"\r",
       "(default B:\\LONGDIRE\\Z.DIR): \n\aUnable to open file B:\\LONGDIRE\\Z.DIR for output\n"},
  };
  // The order matters: ENTER in the second step rewrites X.DIR and so makes X.BAK, and "y" then
  // replaces only the base name. The fourth step cuts the directory to LONGDIRE, which does not
  // exist, and the fifth shows that the cut name is offered even though that write failed.
  for (const Step& step : steps) {
    d.os.type(step.typed);
    saveCatalogue(d.cat, d.con, true);
    EXPECT_EQ(d.os.takeScreen(), std::string("\nName of output file ") + step.shown) << step.typed;
  }
  EXPECT_TRUE(d.os.drive('B').contents("\\LONGDIRECTORY\\X.DIR"));
  EXPECT_TRUE(d.os.drive('B').contents("\\LONGDIRECTORY\\Y.DIR"));
}

// With an older backup present, "previous" moves from DRAVENTO.DIR to DRAVENTO.BAK and "older"
// disappears. The second half has no older backup, so the line about erasing it must be missing.
TEST(CatalogueDialogue, BackupReplacesTheOlderBackup) {
  Dialogue d;
  d.os.host().addFile("DRAVENTO.DIR", "previous");
  d.os.host().addFile("DRAVENTO.BAK", "older");
  d.os.type("\r");
  saveCatalogue(d.cat, d.con, true);
  EXPECT_EQ(d.os.takeScreen(),
            std::string(kOutputPrompt) +
                "\nErasing old .BAK file\nOld file renamed DRAVENTO.BAK\nWritten to disk\n");
  EXPECT_EQ(d.host("DRAVENTO.DIR"), d.written());
  EXPECT_EQ(d.host("DRAVENTO.BAK"), "previous");
  EXPECT_EQ(fileNames(d.os.host()).size(), 2u);

  Dialogue first;
  first.os.host().addFile("DRAVENTO.DIR", "previous");
  first.os.type("\r");
  saveCatalogue(first.cat, first.con, true);
  EXPECT_EQ(first.os.takeScreen(),
            std::string(kOutputPrompt) + "\nOld file renamed DRAVENTO.BAK\nWritten to disk\n");
  EXPECT_EQ(first.host("DRAVENTO.BAK"), "previous");
}

TEST(CatalogueDialogue, BackupThatCannotBeMadeKeepsTheOldFile) {
  // Whatever holds the .BAK name and is not a file cannot be erased.
  struct Case {
    const char* what;
    // Puts something other than a file under the backup name before the write starts.
    std::function<void(platform::MemoryDrive&)> plant;
  } cases[] = {
      {"a directory", [](platform::MemoryDrive& d) { d.addDirectory("DRAVENTO.BAK"); }},
      {"a link", [](platform::MemoryDrive& d) { d.links.push_back("DRAVENTO.BAK"); }},
  };
  for (const Case& c : cases) {
    Dialogue d;
    d.os.host().addFile("DRAVENTO.DIR", "previous");
    c.plant(d.os.host());
    d.os.type("\r");
    saveCatalogue(d.cat, d.con, true);
    EXPECT_EQ(d.os.takeScreen(), std::string(kOutputPrompt) +
                                     "\n\aUnable to erase old .BAK file, new file not saved\n")
        << c.what;
    EXPECT_EQ(d.host("DRAVENTO.DIR"), "previous") << c.what;
    // The listing holds plain files only, so the planted directory or link does not appear here;
    // the next check asks for its name separately.
    EXPECT_EQ(fileNames(d.os.host()), std::vector<std::string>{"DRAVENTO.DIR"}) << c.what;
    EXPECT_TRUE(d.os.host().nameTaken("DRAVENTO.BAK")) << c.what;
    EXPECT_TRUE(d.cat.unsaved) << c.what;
  }
}

TEST(CatalogueDialogue, WriteKeepsAWholeCatalogueUnderItsNameAtEveryStep) {
  // The steps of a write with a backup over an older one.
  Dialogue d;
  d.os.host().addFile("DRAVENTO.DIR", "previous");
  d.os.host().addFile("DRAVENTO.BAK", "older");
  d.os.type("\r");
  saveCatalogue(d.cat, d.con, true);
  // The order is the guarantee. The data is synced before the replace, so the name cannot come to
  // stand for unwritten contents. The old file is linked to .BAK, not renamed, so DRAVENTO.DIR
  // exists throughout. The link needs the .BAK name free, hence the older backup is moved aside
  // first, and it is erased only once the new catalogue is in place.
  EXPECT_EQ(d.os.host().journal,
            (std::vector<std::string>{
                "create ~DRV0000.TMP",                // the new catalogue, written
                "sync ~DRV0000.TMP",                  // and made to last
                "rename DRAVENTO.BAK ~DRV0001.TMP",   // the older backup moved aside
                "link DRAVENTO.DIR DRAVENTO.BAK",     // the old file is the backup too
                "replace ~DRV0000.TMP DRAVENTO.DIR",  // the one step that replaces it
                "sync directory DRAVENTO.DIR",
                "remove ~DRV0001.TMP",  // the older backup erased
            }));

  // A cut at any step leaves a whole catalogue under the name, the old one
  // or the new one; the next write clears what the cut one left.
  const std::string fresh = d.written();
  for (bool backups : {true, false}) {
    // The journal above has seven entries, so the cut runs from 0 to 7. The last value lies past
    // the final step, which means a write may also finish without an exception.
    for (size_t cut = 0; cut <= d.os.host().journal.size(); ++cut) {
      Dialogue k;
      k.os.host().addFile("DRAVENTO.DIR", "previous");
      k.os.host().addFile("DRAVENTO.BAK", "older");
      k.os.host().changesBeforeCut = static_cast<long>(cut);
      // Without backups the overwrite question follows the name, so a "y" is queued for it.
      k.os.type(backups ? "\r" : "\ry");
      try {
        saveCatalogue(k.cat, k.con, backups);
      } catch (const platform::PowerCut&) {
      }
      // Drops whatever had not been synced when the power went, so a replace made ahead of its
      // sync would show up as a damaged catalogue. It also runs after a write that finished, whose
      // file must survive it.
      k.os.host().loseUnsyncedData();
      const std::string now = k.host("DRAVENTO.DIR");
      EXPECT_TRUE(now == "previous" || now == fresh) << backups << " cut at " << cut << ": " << now;
      std::string bak = k.host("DRAVENTO.BAK");
      // No backup at all is allowed: after three changes the older one has been moved aside and
      // the link to the old file has not been made yet.
      EXPECT_TRUE(bak == "older" || bak == "previous" || bak == "<none>") << backups << " " << cut;

      // Lifts the cut so that the next write runs to its end. The screen text of the interrupted
      // run is thrown away.
      k.os.host().changesBeforeCut = -1;
      k.os.takeScreen();
      k.os.type(backups ? "\r" : "\ry");
      saveCatalogue(k.cat, k.con, backups);
      EXPECT_EQ(k.host("DRAVENTO.DIR"), fresh) << backups << " " << cut;
      std::vector<std::string> names = fileNames(k.os.host());
      // The order of the listing can depend on which steps ran before the cut, so the names are
      // sorted before they are compared.
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{"DRAVENTO.BAK", "DRAVENTO.DIR"}))
          << backups << " " << cut;
    }
  }
}

// Three kinds of occupant hold the first three scratch names. The link at 0000 is left alone, the
// leftover file at 0001 is removed and its name used again, and the directory at 0002 stays. There
// is no old catalogue, so the journal has no backup steps.
TEST(CatalogueDialogue, TakenScratchNamesArePassedOverAndLeftoversRemoved) {
  Dialogue d;
  d.os.host().links.push_back("~DRV0000.TMP");  // a dangling link planted at the first name
  d.os.host().addFile("~DRV0001.TMP", "left by a write that was cut short");
  d.os.host().addDirectory("~DRV0002.TMP");
  d.os.type("\r");
  saveCatalogue(d.cat, d.con, true);
  EXPECT_EQ(d.os.takeScreen(), std::string(kOutputPrompt) + "\nWritten to disk\n");
  EXPECT_EQ(d.host("DRAVENTO.DIR"), d.written());
  EXPECT_EQ(d.os.host().journal,
            (std::vector<std::string>{"remove ~DRV0001.TMP", "create ~DRV0001.TMP",
                                      "sync ~DRV0001.TMP", "replace ~DRV0001.TMP DRAVENTO.DIR",
                                      "sync directory DRAVENTO.DIR"}));
  EXPECT_TRUE(d.os.host().find("~DRV0002.TMP")->isDirectory());
}

/// Two programs with catalogues of their own, writing to one directory of
/// drive S: (DRVODIR names S:DRAVENTO.DIR) that holds an old catalogue.
struct TwoWriters {
  std::shared_ptr<platform::MemoryDrive> disk = std::make_shared<platform::MemoryDrive>();
  Dialogue first, second;
  bool killFirst = false;  // the first program dies as it is about to move its file in
  TwoWriters() {
    disk->addFile("\\DRAVENTO.DIR", "previous");
    for (Dialogue* d : {&first, &second}) {
      d->os.attachDrive('S', disk);
      d->os.env["DRVODIR"] = "S:DRAVENTO.DIR";
    }
    // The sample has 1000 here, so the two programs serialise to different bytes and the file
    // contents tell whose write won.
    second.cat.files[0].size = 999;  // a catalogue of its own
    // The hook holds a pointer to this object, so a TwoWriters must stay where it was built while
    // the drive can still call it.
    disk->beforeChange = [this](const std::string& change) { onChange(change); };
  }
  /// W of the second program, with all of W of the first at the moment the
  /// second is about to move its file into place.
  void writeBoth() {
    second.os.type("\r");
    saveCatalogue(second.cat, second.con, true);
  }

 private:
  // Receives the text of a change before the drive makes it, for example "replace ~DRV0000.TMP
  // DRAVENTO.DIR"; other kinds of change pass straight through. The second program's first replace
  // starts the whole write of the first program, whose own replace comes back in here and either
  // proceeds or throws. Later replaces proceed untouched.
  void onChange(const std::string& change) {
    if (change.rfind("replace ", 0) != 0) return;
    // Must come before the test of firstRan_: both flags are set during the nested write, and the
    // other order would return before the kill.
    if (inFirst_) {
      if (killFirst) throw platform::PowerCut{};
      return;
    }
    if (firstRan_) return;
    // Set before the nested write begins, since its replace re-enters this function and would
    // otherwise start yet another write.
    firstRan_ = inFirst_ = true;
    first.os.type("\r");
    if (killFirst) {
      // The exception is caught here, so only the first program dies and the second goes on with
      // its replace.
      EXPECT_THROW(saveCatalogue(first.cat, first.con, true), platform::PowerCut);
    } else {
      saveCatalogue(first.cat, first.con, true);
    }
    inFirst_ = false;
  }
  bool firstRan_ = false;
  bool inFirst_ = false;
};

// Two W in one directory at the same moment: the second's scratch file is
// its own while the first's W runs (its clean-up passes over it), so each
// W puts its own catalogue under the name and says so; the one that comes
// last is the one that stays.
TEST(CatalogueDialogue, TwoWritesAtOnceEachPutTheirOwnCatalogueInPlace) {
  // The second has already linked "previous" to .BAK when the first starts, so the first reports
  // erasing an old backup and links "previous" again. The second's replace then covers the first's
  // catalogue without a new backup, which is why .BAK still holds "previous".
  TwoWriters t;
  t.writeBoth();
  const std::string written = "Old file renamed S:DRAVENTO.BAK\nWritten to disk\n";
  EXPECT_EQ(t.first.os.takeScreen(),
            "\nName of output file (default S:DRAVENTO.DIR): \nErasing old .BAK file\n" + written);
  EXPECT_EQ(t.second.os.takeScreen(),
            "\nName of output file (default S:DRAVENTO.DIR): \n" + written);
  EXPECT_EQ(t.disk->contents("DRAVENTO.DIR"), t.second.written());
  EXPECT_EQ(t.disk->contents("DRAVENTO.BAK"), "previous");
  EXPECT_FALSE(t.first.cat.unsaved);
  EXPECT_FALSE(t.second.cat.unsaved);
  EXPECT_EQ(fileNames(*t.disk), (std::vector<std::string>{"DRAVENTO.DIR", "DRAVENTO.BAK"}));
}

// The first program is killed as it is about to move its file into place:
// the second still puts its own catalogue there, never the first's, and
// its "Written to disk" is true. What the killed one left goes at the next W.
TEST(CatalogueDialogue, AWriteKilledBesideAnotherNeverPutsItsFileUnderTheOthersName) {
  TwoWriters t;
  t.killFirst = true;
  t.writeBoth();
  EXPECT_EQ(t.second.os.takeScreen(),
            "\nName of output file (default S:DRAVENTO.DIR): \n"
            "Old file renamed S:DRAVENTO.BAK\nWritten to disk\n");
  EXPECT_EQ(t.disk->contents("DRAVENTO.DIR"), t.second.written());
  // Shows that the comparison above can tell the two programs apart.
  EXPECT_NE(t.second.written(), t.first.written());
  EXPECT_EQ(t.disk->contents("DRAVENTO.BAK"), "previous");

  // The hook has already had its one nested run, so this write goes through undisturbed. Its
  // clean-up must leave just the catalogue and its backup.
  t.killFirst = false;
  t.first.os.takeScreen();
  t.first.os.type("\r");
  saveCatalogue(t.first.cat, t.first.con, true);
  EXPECT_EQ(t.disk->contents("DRAVENTO.DIR"), t.first.written());
  EXPECT_EQ(fileNames(*t.disk), (std::vector<std::string>{"DRAVENTO.DIR", "DRAVENTO.BAK"}));
}

// The sync comes before any backup step, so its failure leaves the old file untouched, makes no
// .BAK and removes the scratch file.
TEST(CatalogueDialogue, AFailedSyncIsAWriteError) {
  Dialogue d;
  d.os.host().addFile("DRAVENTO.DIR", "previous");
  d.os.host().failSync = true;
  d.os.type("\r");
  saveCatalogue(d.cat, d.con, true);
  EXPECT_EQ(d.os.takeScreen(), std::string(kOutputPrompt) + "\n\aError writing file\n");
  EXPECT_EQ(d.host("DRAVENTO.DIR"), "previous");
  EXPECT_EQ(fileNames(d.os.host()), std::vector<std::string>{"DRAVENTO.DIR"});
  EXPECT_TRUE(d.cat.unsaved);
}

TEST(CatalogueDialogue, BakAsTheNameIsRefusedOnlyWhenBackupsAreMade) {
  Dialogue d;
  d.os.type("x.bak\r");
  saveCatalogue(d.cat, d.con, true);
  EXPECT_EQ(d.os.takeScreen(),
            std::string(kOutputPrompt) +
                "\x1b[KX.BAK\n\aYou don't really want to use .BAK as the file extension do you?\n");
  EXPECT_TRUE(fileNames(d.os.host()).empty());
  EXPECT_TRUE(d.cat.unsaved);
  // The refused name was kept as the default, so ENTER offers X.BAK again, and with backups off it
  // is written.
  d.os.type("\r");
  saveCatalogue(d.cat, d.con, false);
  EXPECT_EQ(d.os.takeScreen(), "\nName of output file (default X.BAK): \nWritten to disk\n");

  // A name from DRVODIR keeps its case; its .bak is still the backup name.
  Dialogue lower;
  lower.os.env["DRVODIR"] = "cat.bak";
  lower.os.host().addFile("cat.bak", "previous");
  lower.os.type("\r");
  saveCatalogue(lower.cat, lower.con, true);
  EXPECT_EQ(lower.os.takeScreen(),
            "\nName of output file (default cat.bak): \n"
            "\aYou don't really want to use .BAK as the file extension do you?\n");
  EXPECT_EQ(fileNames(lower.os.host()).size(), 1u);
  // Stops the test here if the file is gone, because the next line dereferences the result.
  ASSERT_TRUE(lower.os.host().find("cat.bak"));
  EXPECT_EQ(lower.os.host().find("cat.bak")->name, "cat.bak");
  EXPECT_EQ(lower.host("cat.bak"), "previous");
}

TEST(CatalogueDialogue, OverwriteQuestionWithoutBackups) {
  Dialogue d;
  d.os.host().addFile("DRAVENTO.DIR", "previous");
  // The first ENTER takes the default name. The second is no valid answer to the overwrite
  // question, which has no default and asks again, and "n" then ends the command.
  d.os.type("\r\rn");
  saveCatalogue(d.cat, d.con, false);
  EXPECT_EQ(d.os.takeScreen(),
            std::string(kOutputPrompt) +
                "\nFile DRAVENTO.DIR already exists, OK to overwrite it (Y/N)?  \b\r"
                "\nY or N answer required:  \bn\nDatabase not saved\n");
  EXPECT_EQ(d.host("DRAVENTO.DIR"), "previous");
  d.os.type("\ry");
  saveCatalogue(d.cat, d.con, false);
  EXPECT_EQ(d.os.takeScreen(),
            std::string(kOutputPrompt) +
                "\nFile DRAVENTO.DIR already exists, OK to overwrite it (Y/N)?  \by\n"
                "Written to disk\n");
  EXPECT_EQ(d.host("DRAVENTO.DIR"), d.written());
  // The old contents are overwritten without a .BAK being made.
  EXPECT_EQ(fileNames(d.os.host()).size(), 1u);
}

TEST(CatalogueDialogue, FailedWriteLeavesTheOldFileAndBackupAsTheyWere) {
  struct Case {
    const char* what;
    // The number of bytes the drive accepts, with -1 for no limit: 0 fails on the first write, and
    // 40 fails after part of the catalogue is out.
    long writeLimit;
    bool failClose;
    bool readOnly;
    const char* message;
  } cases[] = {
      {"no room at the start", 0, false, false, "\aError writing file\n"},
      {"no room in the middle", 40, false, false, "\aError writing file\n"},
      {"close fails", -1, true, false, "\aError closing file\n"},
      {"read-only disk", -1, false, true, "\aUnable to open file DRAVENTO.DIR for output\n"},
  };
  for (bool backups : {true, false}) {
    for (const Case& c : cases) {
      Dialogue d;
      d.os.host().addFile("DRAVENTO.DIR", "previous");
      d.os.host().addFile("DRAVENTO.BAK", "older");
      d.os.host().writeLimit = c.writeLimit;
      d.os.host().failClose = c.failClose;
      d.os.host().readOnly = c.readOnly;
      d.os.type(backups ? "\r" : "\ry");
      saveCatalogue(d.cat, d.con, backups);
      // The question comes before the scratch file is opened, so it appears, and uses up the "y",
      // even on the read-only disk.
      std::string question =
          backups ? "\n" : "\nFile DRAVENTO.DIR already exists, OK to overwrite it (Y/N)?  \by\n";
      EXPECT_EQ(d.os.takeScreen(), kOutputPrompt + question + c.message) << c.what;
      EXPECT_EQ(d.host("DRAVENTO.DIR"), "previous") << c.what;
      EXPECT_EQ(d.host("DRAVENTO.BAK"), "older") << c.what;
      EXPECT_EQ(fileNames(d.os.host()), (std::vector<std::string>{"DRAVENTO.DIR", "DRAVENTO.BAK"}))
          << c.what;
      EXPECT_TRUE(d.cat.unsaved) << c.what;
    }
  }
}

// "sub" becomes SUB.DIR, which is a directory. The queue holds no answer, as the overwrite
// question is not asked for a directory even with backups off.
TEST(CatalogueDialogue, WriteUnderADirectoryNameLeavesTheDirectory) {
  for (bool backups : {true, false}) {
    Dialogue d;
    d.os.host().addDirectory("SUB.DIR");
    d.os.type("sub\r");
    saveCatalogue(d.cat, d.con, backups);
    EXPECT_EQ(d.os.takeScreen(),
              std::string(kOutputPrompt) + "\x1b[KSUB\n\aUnable to open file SUB.DIR for output\n")
        << backups;
    EXPECT_TRUE(fileNames(d.os.host()).empty()) << backups;  // no scratch file left
    EXPECT_TRUE(d.os.host().find("SUB.DIR")->isDirectory());
    EXPECT_TRUE(d.cat.unsaved);
  }
}

TEST(CatalogueDialogue, EscAtTheNamePromptDoesNothing) {
  Dialogue d;
  d.os.key(kEsc);
  saveCatalogue(d.cat, d.con, true);
  EXPECT_EQ(d.os.takeScreen(), std::string(kOutputPrompt) + "\n*** Command aborted ***\n");
  EXPECT_TRUE(fileNames(d.os.host()).empty());
  // The unsaved question takes ENTER as No, so the load stops before the name prompt. The empty
  // key queue confirms that the question consumed the key.
  d.os.type("\r");
  loadCatalogue(d.cat, d.con, d.limits);
  EXPECT_EQ(d.os.takeScreen(),
            "\n\aDatabase has not been saved, reading will destroy the in-core data.\n"
            "Do you want to do this (Y/N)? N\b\r\n");
  EXPECT_EQ(d.os.keysLeft(), 0u);
  // With nothing unsaved the question is skipped and ESC reaches the name prompt itself.
  d.cat.unsaved = false;
  d.os.key(kEsc);
  loadCatalogue(d.cat, d.con, d.limits);
  EXPECT_EQ(d.os.takeScreen(), std::string(kInputPrompt) + "\n*** Command aborted ***\n");
  EXPECT_EQ(d.cat.fileCount(), 2);
}

TEST(CatalogueDialogue, LoadOfAMissingFileOrADirectoryLeavesTheCatalogue) {
  for (const char* name : {"MISSING.DIR", "SUB"}) {
    Dialogue d;
    d.os.host().addDirectory("SUB");
    // The "y" lets the load go past the unsaved work; the rest answers the name prompt.
    d.os.type("y").type(name).type("\r");
    loadCatalogue(d.cat, d.con, d.limits);
    std::string typed = name;
    // A name without an extension gets .DIR, so typing SUB looks for SUB.DIR and does not meet the
    // directory SUB. The last part of the test plants a directory under the completed name
    // instead.
    std::string resolved = typed == "SUB" ? "SUB.DIR" : typed;
    EXPECT_EQ(d.os.takeScreen(),
              "\n\aDatabase has not been saved, reading will destroy the in-core data.\n"
              "Do you want to do this (Y/N)? N\by\n" +
                  std::string(kInputPrompt) + "\x1b[K" + typed + "\n\aFile " + resolved +
                  " not found\n");
    EXPECT_EQ(d.cat.fileCount(), 2);
    // Agreeing to lose the data does not lose it: a file that cannot be opened leaves both the
    // entries and the unsaved flag as they were.
    EXPECT_TRUE(d.cat.unsaved);
  }
  Dialogue d;
  d.os.host().addDirectory("SUB.DIR");
  d.cat.unsaved = false;
  d.os.type("sub\r");
  loadCatalogue(d.cat, d.con, d.limits);
  EXPECT_EQ(d.os.takeScreen(), std::string(kInputPrompt) + "\x1b[KSUB\n\aFile SUB.DIR not found\n");
  EXPECT_EQ(d.cat.fileCount(), 2);
}

}  // namespace
}  // namespace catalogue
