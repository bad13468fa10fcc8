/*
 * Runs the statistics, rename and remove commands against a scripted keyboard and compares the
 * whole screen text, then the catalogue. Each test types all its keys before the command starts,
 * so the keys have to match the prompts in number and order. The cases that change nothing check
 * that too, through the disk names, the disk count or the unsaved flag.
 */
#include "dravento/maintenance.h"

#include <gtest/gtest.h>

#include "setup/statistics.h"
#include "support/catalogue_builder.h"
#include "support/program_fixture.h"

namespace {

using platform::keys::kEsc;
using testing_support::CatalogueBuilder;
using testing_support::ProgramFixture;

/// Three disks: DISK1 with \UTIL and an archive member, DISK2 with \GAMES,
/// DISK3 with root files only.
void buildThreeDisks(program::Program& p) {
  // Volumes get the indexes 0, 1 and 2 in this order, which the tests rely on when they look at
  // volume(1). With the archive member there are five files.
  CatalogueBuilder b(p);
  uint16_t d1 = b.volume("DISK1");
  uint16_t util = b.subdir(d1, "\\UTIL");
  b.file(d1, util, "LIST.COM");
  uint16_t arc = b.file(d1, 0, "TOOLS.ARC");
  b.member(arc, "README");
  uint16_t d2 = b.volume("DISK2");
  uint16_t games = b.subdir(d2, "\\GAMES");
  b.file(d2, games, "ROGUE.EXE");
  uint16_t d3 = b.volume("DISK3");
  b.file(d3, 0, "A.TXT");
  // Building the catalogue may count as a change, so the flag is cleared for the tests to see only
  // what the command does.
  p.cat.unsaved = false;
}

// The highlight codes are taken from the console, so the expected text follows the fixture's
// screen settings. The drive letter is fixed as A.
std::string rQuestion(program::Program& p) {
  std::string hl = p.con.sgrHighlight().text(), nm = p.con.sgrNormal().text();
  return "\nHit " + hl + "SPACE" + nm + " to read volume name from disk drive A, " + hl + "E" + nm +
         " to enter by\nhand, or " + hl + "ENTER" + nm + " to return to main menu: ";
}

TEST(Statistics, ShowsCountsMaximaAndCore) {
  ProgramFixture f;
  f.os.memory = 123456;
  setup::showStatistics(*f.p);
  EXPECT_EQ(f.screen(),
            "\n         0  files          (1000 max)\n"
            "         1  subdirectories (200 max)\n"
            "         0  disks          (100 max)\n"
            "    123456  bytes of (contiguous) core remaining.\n");
  // An empty catalogue already counts one subdirectory; \UTIL and \GAMES make it three.
  buildThreeDisks(*f.p);
  setup::showStatistics(*f.p);
  // Compares just the first two lines, 39 and 37 characters with their line feeds, 76 in all. The
  // text starts with the second report because screen() gives what was written since it was last
  // read.
  EXPECT_EQ(f.screen().substr(0, 76),
            "\n         5  files          (1000 max)\n"
            "         3  subdirectories (200 max)\n");
}

// Each case gives the keys, the full screen, the name of the second disk afterwards and the
// unsaved flag. Only the two successful renames set the flag; an unknown old name, a new name in
// use and an empty line at either prompt leave the catalogue alone.
TEST(RenameDisk, Flows) {
  struct Case {
    const char* keys;
    const char* screen;
    const char* disk2After;
    bool unsaved;
  } cases[] = {
      {"disk2\rbackup\r",
       "Enter old disk name: \x1b[KDISK2\nEnter new disk name: \x1b[KBACKUP\n"
       "Name changed to BACKUP      in database.\n",
       "BACKUP     ", true},
      {"disk9\r", "Enter old disk name: \x1b[KDISK9\n\nDISK9       not found in database!\a\n",
       "DISK2      ", false},
      {"disk1\rdisk2\r",
       "Enter old disk name: \x1b[KDISK1\nEnter new disk name: \x1b[KDISK2\n"
       "\nThat name already exists in the database!\n",
       "DISK2      ", false},
      {"disk2\rdisk2\r",
       "Enter old disk name: \x1b[KDISK2\nEnter new disk name: \x1b[KDISK2\n"
       "\nThat name already exists in the database!\n",
       "DISK2      ", false},
      {"\r", "Enter old disk name: \n", "DISK2      ", false},
      {"disk2\r\r", "Enter old disk name: \x1b[KDISK2\nEnter new disk name: \n", "DISK2      ",
       false},
      // Twelve characters: the twelfth rings the bell and is not taken.
      {"disk2\rabcdefghijkl\r",
       "Enter old disk name: \x1b[KDISK2\nEnter new disk name: \x1b[KABCDEFGHIJK\a\n"
       "Name changed to ABCDEFGHIJK in database.\n",
       "ABCDEFGHIJK", true},
  };
  for (const Case& c : cases) {
    // A new fixture for each case, so that a rename in one does not reach the next.
    ProgramFixture f;
    buildThreeDisks(*f.p);
    f.os.type(c.keys);
    dravento::renameDisk(*f.p);
    EXPECT_EQ(f.screen(), c.screen) << c.keys;
    EXPECT_STREQ(f.p->cat.volume(1).name, c.disk2After) << c.keys;
    EXPECT_EQ(f.p->cat.unsaved, c.unsaved) << c.keys;
  }
  ProgramFixture f;
  buildThreeDisks(*f.p);
  // ESC differs from an empty line on the screen only: it prints the abort message, and the name
  // stays as it was.
  f.os.type("disk1\r").key(kEsc);
  dravento::renameDisk(*f.p);
  EXPECT_EQ(f.screen(),
            "Enter old disk name: \x1b[KDISK1\nEnter new disk name: \n*** Command aborted ***\n");
  EXPECT_FALSE(f.p->cat.unsaved);
}

// Four rounds of the question in one call: DISK2 goes by typed name, DISK1 by the label in drive
// A, NOPE is not found and asks again, and ENTER leaves.
TEST(RemoveDisks, ByHandByLabelAndBack) {
  ProgramFixture f;
  buildThreeDisks(*f.p);
  const std::string q = rQuestion(*f.p);
  // The label is given padded to 11 characters, the form in which the names are stored.
  f.os.drive('A').label = "DISK1      ";
  f.os.type("edisk2\r").type(" ").type("enope\r").type("\r");
  dravento::removeDisks(*f.p);
  EXPECT_EQ(f.screen(),
            q + "e\nEnter name of volume to remove: \x1b[KDISK2\nVolume DISK2       deleted\n" + q +
                " \nVolume DISK1       deleted\n" + q +
                "e\nEnter name of volume to remove: \x1b[KNOPE\n"
                "Volume NOPE        not found in database\n" +
                q + "\r\n");
  auto& cat = f.p->cat;
  ASSERT_EQ(cat.volumeCount(), 1);
  EXPECT_STREQ(cat.volume(0).name, "DISK3      ");
  ASSERT_EQ(cat.fileCount(), 1);
  EXPECT_STREQ(cat.file(0).name, "A");
  // DISK3 was volume 2 and is now volume 0, so its file must have been renumbered along with it.
  // The files of the removed disks are gone, the archive member included.
  EXPECT_EQ(cat.file(0).volume, 0);
  EXPECT_EQ(cat.dirCount(), 1);
  EXPECT_TRUE(cat.unsaved);
}

// Covers the ways out of the question that remove nothing. Only ENTER leaves the unsaved flag
// clear; the other answers set it although all three disks remain.
TEST(RemoveDisks, UnlabelledDiskOtherKeysAndEsc) {
  struct Case {
    std::string keys;
    std::string after;  // what follows the first question
    bool unsaved;
    uint16_t volumes;
  } cases[] = {
      {"\r", "\r\n", false, 3},
      {"x", "x\n\n\aWhat?\n", true, 3},
      {"e\x1b", "e\nEnter name of volume to remove: \n*** Command aborted ***\n", true, 3},
      {"e\r", "e\nEnter name of volume to remove: \n", true, 3},
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    buildThreeDisks(*f.p);
    // ESC has to go in through key(), so the string is fed one character at a time.
    for (char k : c.keys) {
      if (k == '\x1b')
        f.os.key(kEsc);
      else
        f.os.type(std::string(1, k));
    }
    dravento::removeDisks(*f.p);
    EXPECT_EQ(f.screen(), rQuestion(*f.p) + c.after) << c.keys;
    EXPECT_EQ(f.p->cat.unsaved, c.unsaved) << c.keys;
    EXPECT_EQ(f.p->cat.volumeCount(), c.volumes);
  }
  ProgramFixture f;
  buildThreeDisks(*f.p);
  // Points indexing at drive B, whose disk has no label, to show that the question and the label
  // reading both follow the first index pattern.
  f.p->cfg.indexPattern[0] = {'B', ':', '\\', '*', '.', '*', 0};
  f.os.drive('B');
  f.os.type(" \r");
  dravento::removeDisks(*f.p);
  std::string q = rQuestion(*f.p);
  // rQuestion writes drive A, so the expected text is changed to B.
  q.replace(q.find("drive A"), 7, "drive B");
  EXPECT_EQ(f.screen(), q + " \nNo volume name found\n" + q + "\r\n");
  EXPECT_TRUE(f.p->cat.unsaved);
}

}  // namespace
