/*
 * Checks that a disk survives being taken out of a catalogue and appended again. One test compares
 * a catalogue assembled this way with one built in a single go; the other returns a disk to its
 * own catalogue and looks at its notes too. Comparing encoded bytes covers the renumbered links
 * without naming each field.
 */
#include "catalogue/disk_records.h"

#include <gtest/gtest.h>

#include "catalogue/catalogue_codec.h"
#include "support/catalogue_builder.h"
#include "support/noted_catalogue.h"
#include "support/program_fixture.h"

namespace {

using testing_support::CatalogueBuilder;
using testing_support::ProgramFixture;

/// A disk with a subdirectory, an archive and its member, texts on both.
void addWork(CatalogueBuilder& b) {
  uint16_t work = b.volume("WORK", 5000, 362496, 0x0E26, 'Y');
  uint16_t src = b.subdir(work, "\\SRC");
  b.subdir(work, "\\SRC\\OLD");
  b.file(work, 0, "NOTES.TXT", 12, 0x0E26, 0x6000, "a comment", "Docs");
  uint16_t arc = b.file(work, src, "TOOLS.ARC", 470);
  b.member(arc, "FIRST.TXT", 14, 0x0E26, 0x6000, "", "Tools");
}

TEST(DiskRecords, ADiskTakenOutAndPutBehindOthersKeepsEveryRecord) {
  ProgramFixture whole;
  {
    CatalogueBuilder b(*whole.p);
    uint16_t games = b.volume("GAMES");
    b.subdir(games, "\\ROGUE");
    // Directory 1 here pushes the WORK disk's \SRC to 2, while it is 1 in `apart`, so appendDisk
    // has to shift it.
    b.file(games, 1, "ROGUE.EXE", 9000);
    addWork(b);
  }
  ProgramFixture apart;
  {
    CatalogueBuilder b(*apart.p);
    addWork(b);
  }
  catalogue::DiskRecords work = catalogue::takeLastDisk(apart.p->cat);
  EXPECT_EQ(apart.p->cat.volumeCount(), 0);
  // The root entry belongs to no single disk and stays.
  EXPECT_EQ(apart.p->cat.dirCount(), 1);
  EXPECT_EQ(apart.p->cat.fileCount(), 0);
  EXPECT_TRUE(apart.p->cat.order.empty());

  ProgramFixture joined;
  {
    CatalogueBuilder b(*joined.p);
    uint16_t games = b.volume("GAMES");
    b.subdir(games, "\\ROGUE");
    b.file(games, 1, "ROGUE.EXE", 9000);
  }
  EXPECT_EQ(catalogue::appendDisk(joined.p->cat, work), 1);
  EXPECT_EQ(catalogue::encode(joined.p->cat), catalogue::encode(whole.p->cat));
}

TEST(DiskRecords, ADiskTakesItsNotesWithIt) {
  ProgramFixture f;
  testing_support::addNotedSample(*f.p);
  catalogue::Catalogue& cat = f.p->cat;
  // Taken before the disk leaves, as the catalogue is changed in place.
  const auto notes = testing_support::notesByRecord(cat);
  const std::string bytes = catalogue::encode(cat);
  catalogue::DiskRecords last = catalogue::takeLastDisk(cat);
  EXPECT_EQ(last.diskNotes.size(), 1u);
  EXPECT_EQ(catalogue::appendDisk(cat, last), 2);
  EXPECT_EQ(testing_support::notesByRecord(cat), notes);
  EXPECT_EQ(catalogue::encode(cat), bytes);
}

}  // namespace
