// The companion index beside a catalogue file: its name, its rows made
// from the catalogue and matched back to it record for record, and the
// file believed only when it was written with the catalogue beside it.

#include "catalogue/companion_beside.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/catalogue_codec.h"
#include "catalogue/companion_rows_of.h"
#include "companion/companion_file.h"
#include "companion/companion_store.h"
#include "support/noted_catalogue.h"
#include "support/program_fixture.h"

namespace catalogue {
namespace {

using testing_support::notesByRecord;

// The extension is sought in the last part of the path: the dot in my.cats stays, and only .dir is
// replaced. A name without an extension gains .DIX. OLD.DIX and old.dix get none, since the index
// would bear the catalogue's own name.
TEST(CompanionBeside, TheNameIsTheCatalogueNameWithDix) {
  const struct {
    const char* catalogue;
    std::optional<std::string> companion;
  } cases[] = {
      {"DRAVENTO.DIR", "DRAVENTO.DIX"},
      {"B:\\GAMES\\CATS.DIR", "B:\\GAMES\\CATS.DIX"},
      {"NOEXT", "NOEXT.DIX"},
      {"/home/me/my.cats/games.dir", "/home/me/my.cats/games.DIX"},
      {"OLD.DIX", std::nullopt},
      {"old.dix", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(companionNameOf(c.catalogue), c.companion) << c.catalogue;
}

/// The sample catalogue, its file's bytes, and the rows of its index.
struct Sample : testing_support::ProgramFixture {
  // The bytes are made before the rows, since the rows carry a stamp taken from exactly those
  // bytes.
  Sample() {
    testing_support::addNotedSample(*p);
    bytes = encode(p->cat);
    rows = companionRowsOf(p->cat, stampOf(bytes));
  }
  /// The catalogue as a load of its file leaves it, without notes.
  Catalogue loaded() const {
    Catalogue cat;
    allocateCatalogue(cat, 100, 10, 10);
    // The ASSERT form cannot be used in a function that returns a value, so a failed decode is
    // reported and the test goes on.
    EXPECT_EQ(decode(bytes, {100, 10, 10}, cat).outcome, LoadOutcome::Loaded);
    return cat;
  }
  std::string bytes;
  companion::CompanionRows rows;
};

// Disks and files are numbered from 1, files afresh on each disk, while the vectors count from 0:
// files[7] is file 2 of disk 3. Position, not name, tells the two TWIN disks apart. A plain file's
// row gives its directory; a member's row leaves that empty and names its archive in `holder`.
TEST(CompanionRows, NameEachRecordAsTheCatalogueDoes) {
  const Sample s;
  ASSERT_EQ(s.rows.disks.size(), 3u);
  EXPECT_EQ(s.rows.disks[1].name, "TWIN       ");
  EXPECT_EQ(s.rows.disks[2].name, "TWIN       ");
  EXPECT_EQ(s.rows.disks[2].sourcePath, "/x/twin.img");
  EXPECT_TRUE(s.rows.settings.fillChecksums);
  ASSERT_EQ(s.rows.files.size(), 8u);
  const companion::FileRow& copyright = s.rows.files[1];
  EXPECT_EQ(copyright.disk, 1u);
  EXPECT_EQ(copyright.number, 2u);
  EXPECT_EQ(copyright.directory, "\\DOCS");
  EXPECT_EQ(copyright.name, "COPYRI~1");
  EXPECT_EQ(copyright.longName, "COPYRIGHT.txt");
  const companion::FileRow& member = s.rows.files[3];
  EXPECT_EQ(member.holder, "TOOLS.ARC");
  EXPECT_EQ(member.directory, "");
  EXPECT_EQ(member.memberCrc->value, 0xDEADBEEFu);
  EXPECT_EQ(s.rows.files[7].disk, 3u);
  EXPECT_EQ(s.rows.files[7].number, 2u);
  EXPECT_FALSE(s.rows.files[7].longName);
}

// An empty string means the rows were taken. The last check closes the circle: rows made anew from
// the matched catalogue equal those it was given, settings and stamp included.
TEST(CompanionRows, MatchedBackTheyGiveEachRecordItsNotes) {
  const Sample s;
  Catalogue cat = s.loaded();
  EXPECT_EQ(takeCompanionRows(cat, s.rows), "");
  EXPECT_TRUE(cat.notes.kept);
  EXPECT_TRUE(cat.notes.settings.fillChecksums);
  EXPECT_EQ(notesByRecord(cat), notesByRecord(s.p->cat));
  EXPECT_EQ(companionRowsOf(cat, stampOf(s.bytes)), s.rows);
}

// The reason names the first difference met. Swapping the names in files[6] and files[7] breaks
// two rows, yet the message is for files[6], which is file 1 of disk 3. A missing file shows in
// the totals, 7 against 8.
TEST(CompanionRows, RowsOfAnotherCatalogueAreRefused) {
  const struct {
    const char* what;
    void (*spoil)(companion::CompanionRows&);
    const char* why;
  } cases[] = {
      {"a disk renamed", [](companion::CompanionRows& r) { r.disks[2].name = "TWIN 2     "; },
       "its disk 3 is not the catalogue's"},
      {"a file fewer", [](companion::CompanionRows& r) { r.files.pop_back(); },
       "it holds 3 disks and 7 files, the catalogue 3 and 8"},
      {"two files swapped",
       [](companion::CompanionRows& r) { std::swap(r.files[6].name, r.files[7].name); },
       "its file 1 of disk 3 is not the catalogue's"},
      {"a member of another archive",
       [](companion::CompanionRows& r) { r.files[4].holder = "OTHER.ARC"; },
       "its file 5 of disk 1 is not the catalogue's"},
      {"a file in another directory",
       [](companion::CompanionRows& r) { r.files[1].directory = ""; },
       "its file 2 of disk 1 is not the catalogue's"},
  };
  for (const auto& c : cases) {
    const Sample s;
    companion::CompanionRows rows = s.rows;
    c.spoil(rows);
    Catalogue cat = s.loaded();
    EXPECT_EQ(takeCompanionRows(cat, rows), c.why) << c.what;
    // A refusal must leave no trace: a notes number left in a record would point at notes that
    // were never taken.
    EXPECT_FALSE(cat.notes.kept) << c.what;
    EXPECT_TRUE(cat.notes.files.empty()) << c.what;
    for (const FileEntry& f : cat.files) EXPECT_EQ(f.notes, kNoNotes) << c.what;
  }
}

/// A program whose working directory holds the sample catalogue file and
/// `companion` beside it.
struct Beside : Sample {
  // `into` is loaded anew each time, so any notes it holds afterwards can only come from
  // `companion`.
  CompanionLoad load(const std::string& companion) {
    os.host().addFile("GAMES.DIR", bytes);
    os.host().addFile("GAMES.DIX", companion);
    into = loaded();
    return loadCompanionBeside(os, "GAMES.DIR", bytes, into);
  }
  std::string companionBytes() const {
    std::string out;
    EXPECT_TRUE(companionFileBytes(p->cat, bytes, out).ok());
    return out;
  }
  Catalogue into;
};

TEST(CompanionBeside, OnlyTheCataloguesOwnIndexIsBelieved) {
  {
    // No GAMES.DIX is added here, so the result is None, which must stay distinct from an index
    // that is there but refused.
    Beside b;
    b.into = b.loaded();
    EXPECT_EQ(loadCompanionBeside(b.os, "GAMES.DIR", b.bytes, b.into).found,
              CompanionLoad::Found::None);
  }
  {
    Beside b;
    const CompanionLoad load = b.load(b.companionBytes());
    EXPECT_EQ(load.found, CompanionLoad::Found::Loaded);
    EXPECT_EQ(load.name, "GAMES.DIX");
    EXPECT_EQ(notesByRecord(b.into), notesByRecord(b.p->cat));
  }
  // Made in memory, turned into the bytes of a file.
  auto bytesOf = [](companion::CompanionRows rows, bool withSchema = true) {
    // Without the schema the bytes are still those of an SQLite database, but with a foreign
    // table, so the refusal must come from what it holds.
    companion::Database db;
    if (withSchema) {
      EXPECT_TRUE(companion::newCompanionInMemory(db).ok());
      EXPECT_TRUE(companion::writeCompanion(db, rows).ok());
    } else {
      EXPECT_TRUE(companion::Database::openInMemory(db).ok());
      EXPECT_TRUE(db.execute("CREATE TABLE notes (x); INSERT INTO notes VALUES (1);").ok());
    }
    std::vector<uint8_t> out;
    EXPECT_TRUE(db.toBytes(out).ok());
    return std::string(out.begin(), out.end());
  };
  // Each `make` is a plain function pointer, which a lambda with captures cannot become, so
  // bytesOf is handed in as a parameter.
  const struct {
    const char* what;
    std::string (*make)(Beside&, decltype(bytesOf)&);
    const char* why;
  } cases[] = {
      {"written with another catalogue file",
       [](Beside& b, decltype(bytesOf)& to) {
         companion::CompanionRows rows = b.rows;
         // The rows still match the catalogue; a stamp whose size is one off is enough for a
         // refusal.
         rows.catalogue->size += 1;
         return to(rows, true);
       },
       "it was not written with this catalogue file"},
      {"without the stamp of a catalogue file",
       [](Beside& b, decltype(bytesOf)& to) {
         companion::CompanionRows rows = b.rows;
         // A missing stamp gives the same reason as a wrong one.
         rows.catalogue.reset();
         return to(rows, true);
       },
       "it was not written with this catalogue file"},
      {"rows that do not match, with the right stamp",
       [](Beside& b, decltype(bytesOf)& to) {
         companion::CompanionRows rows = b.rows;
         // The stamp is right here, so only the comparison of rows can find the changed name.
         rows.files[0].name = "OTHER";
         return to(rows, true);
       },
       "its file 1 of disk 1 is not the catalogue's"},
      {"more rows than the catalogue has records",
       [](Beside& b, decltype(bytesOf)& to) {
         companion::CompanionRows rows = b.rows;
         rows.files.push_back(rows.files.back());
         // The copied row is file 2 of disk 3, so the copy becomes file 3 rather than a second
         // file 2. The totals then differ, 9 against 8.
         rows.files.back().number = 3;
         return to(rows, true);
       },
       "it holds 3 disks and 9 files, the catalogue 3 and 8"},
      {"another program's database", [](Beside&, decltype(bytesOf)& to) { return to({}, false); },
       "not a DRAVENTO companion index"},
      {"no database at all",
       [](Beside&, decltype(bytesOf)&) { return std::string("DRAVENTO\n3.1\n"); },
       "file is not a database"},
      {"an empty file", [](Beside&, decltype(bytesOf)&) { return std::string(); },
       "not a DRAVENTO companion index"},
  };
  for (const auto& c : cases) {
    Beside b;
    const CompanionLoad load = b.load(c.make(b, bytesOf));
    EXPECT_EQ(load.found, CompanionLoad::Found::SetAside) << c.what;
    // The expected words need only occur somewhere in the reason, so other text may stand around
    // them.
    EXPECT_NE(load.why.find(c.why), std::string::npos) << c.what << ": " << load.why;
    EXPECT_FALSE(b.into.notes.kept) << c.what;
    EXPECT_TRUE(b.into.notes.files.empty()) << c.what;
  }
}

}  // namespace
}  // namespace catalogue
