/*
 * Builds small catalogues, runs the backup listing through its typed dialogue and compares the
 * resulting disk file. The first test covers which files count as backed up, the second the exact
 * dialogue, page and sort order, the third a disk name that is not found. listedFiles reduces a
 * listing to its names, so that a case states only copies and the expected result.
 */
#include "reports/backup_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/packed_date.h"
#include "reports/directory_listing.h"
#include "support/catalogue_builder.h"
#include "support/program_fixture.h"

namespace {

using catalogue::packDate;
using catalogue::packTime;
using testing_support::CatalogueBuilder;

// One file of a case: its disk (0 = the disk under test TEST), name and day
// in January 1990.
struct Copy {
  // Used directly as the volume index, so it must follow the order in which listedFiles creates
  // the volumes: 1 is OTHER and 2 is THIRD.
  int disk;
  const char* name;
  int day;
  int hour = 12;
  bool member = false;  // an ARC member of the last .ARC file on that disk
};

// Runs B on disk TEST to OUT.LST and returns the names listed.
std::string listedFiles(const std::vector<Copy>& copies) {
  testing_support::ProgramFixture f;
  program::Program& p = *f.p;
  // With these columns off, a line holds just the name and trailing blanks, which the loop at the
  // end strips.
  p.cfg.printSize = p.cfg.printDate = p.cfg.printVolume = p.cfg.printSubdir = p.cfg.printArcName =
      0;
  CatalogueBuilder b(p);
  b.volume("TEST");
  b.volume("OTHER");
  b.volume("THIRD");
  uint16_t dirs[3] = {b.subdir(0, "\\ONE"), b.subdir(0, "\\TWO"), 0};
  // Holds the catalogue index of the latest archive on each disk. A case must therefore list an
  // archive before its members.
  uint16_t lastArc[3] = {0, 0, 0};
  int onTest = 0;
  for (const Copy& c : copies) {
    uint16_t disk = static_cast<uint16_t>(c.disk);
    uint16_t date = packDate(1990, 1, c.day);
    uint16_t time = packTime(c.hour, 0, 0);
    // Files on TEST alternate between the two subdirectories, so two copies of A.TXT land in \ONE
    // and \TWO and not in the same place. Files on other disks get directory 0.
    uint16_t dir = disk == 0 ? dirs[onTest++ % 2] : 0;
    uint16_t i = c.member ? b.member(lastArc[disk], c.name, 1, date, time)
                          : b.file(disk, dir, c.name, 1, date, time);
    if (std::string(c.name).ends_with(".ARC")) lastArc[disk] = i;
  }
  // The answers in order: the disk to check, D for a disk file, its name, and 0 to select all
  // files.
  f.os.type("test\rDOUT.LST\r0\r");
  reports::listDirectory(p, reports::ListMode::Backup);
  std::string out = f.os.host().contents("OUT.LST").value_or("<none>");
  // Drop the three header lines, keep the names.
  std::string names;
  size_t at = 0;
  // The three lines are the title, the line naming the disk and the column heads; the next test
  // shows them in full.
  for (int line = 0; line < 3 && at != std::string::npos; ++line) at = out.find('\n', at) + 1;
  while (at < out.size()) {
    size_t end = out.find("\r\n", at);
    std::string entry = out.substr(at, end - at);
    while (!entry.empty() && entry.back() == ' ') entry.pop_back();
    // Names are joined by one blank, so two listed copies read "A        TXT A        TXT", and a
    // listing without files gives an empty string.
    names += (names.empty() ? "" : " ") + entry;
    at = end + 2;
  }
  return names;
}

// Expected values follow from the sort order. With days 5 and 7 on TEST and day 8 on OTHER, the
// order is 7, 5, 8: the check of day 7 skips day 5 as being on the same disk and reaches day 8, so
// neither is listed. A.DOC sorts before A.TXT and is never reached from it, while AB.TXT is
// reached but differs in name.
TEST(BackupCheck, WhichFilesHaveACurrentBackup) {
  struct Case {
    const char* what;
    std::vector<Copy> copies;
    const char* listed;
  } cases[] = {
      {"no copy elsewhere", {{0, "A.TXT", 5}}, "A        TXT"},
      {"copy on the same day, earlier time, counts as current",
       {{0, "A.TXT", 5, 18}, {1, "A.TXT", 5, 6}},
       ""},
      {"newer copy", {{0, "A.TXT", 5}, {1, "A.TXT", 6}}, ""},
      {"older copy", {{0, "A.TXT", 5}, {1, "A.TXT", 4}}, "A        TXT"},
      {"the newest other copy decides (newer one on a third disk)",
       {{0, "A.TXT", 5}, {1, "A.TXT", 1}, {2, "A.TXT", 9}},
       ""},
      {"newest other copy a day older, a still older one elsewhere",
       {{0, "A.TXT", 5}, {2, "A.TXT", 4}, {1, "A.TXT", 2}},
       "A        TXT"},
      {"a copy with another extension does not count",
       {{0, "A.TXT", 5}, {1, "A.DOC", 9}},
       "A        TXT"},
      {"another name does not count", {{0, "A.TXT", 5}, {1, "AB.TXT", 9}}, "A        TXT"},
      {"two copies on the disk under test, a newer one elsewhere",
       {{0, "A.TXT", 5}, {0, "A.TXT", 7}, {1, "A.TXT", 8}},
       ""},
      {"two copies on the disk under test, nothing elsewhere",
       {{0, "A.TXT", 5}, {0, "A.TXT", 7}},
       "A        TXT A        TXT"},
      {"files of other disks are never listed",
       {{1, "B.TXT", 5}, {0, "A.TXT", 5}, {1, "A.TXT", 5}},
       ""},
      {"an ARC member backed up by a plain file",
       {{0, "P.ARC", 5}, {0, "M.C", 3, 12, true}, {1, "P.ARC", 5}, {1, "M.C", 3}},
       ""},
      {"a plain file backed up by a member",
       {{0, "M.C", 3}, {1, "P.ARC", 1}, {1, "M.C", 4, 12, true}, {1, "P.ARC", 1}},
       ""},
      {"an old member copy does not count",
       {{0, "M.C", 3}, {1, "P.ARC", 1}, {1, "M.C", 2, 12, true}},
       "M        C"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(listedFiles(c.copies), c.listed) << c.what;
  }
}

TEST(BackupCheck, DialogueTitleAndTheOrderLeftBehind) {
  testing_support::ProgramFixture f;
  program::Program& p = *f.p;
  // Hour 9, minute 5, second 0, then day 6, month 1, year 1987, which the title prints as " 9: 5
  // January 6, 1987".
  p.start = program::StartClock{9, 5, 0, 6, 1, 1987};
  // printVolume is not switched off here, which is why the page has a disk column.
  p.cfg.printSize = p.cfg.printDate = p.cfg.printSubdir = p.cfg.printArcName = 0;
  CatalogueBuilder b(p);
  // OTHER is created first so that WORK gets a nonzero index; the check of backupDisk below could
  // otherwise pass on its initial 0.
  uint16_t other = b.volume("OTHER");
  uint16_t work = b.volume("WORK");
  b.file(other, 0, "B.TXT", 1, packDate(1990, 1, 1));
  // One day newer than the copy on OTHER, so that copy is not current and B.TXT is listed. A.TXT
  // is listed because it has no other copy.
  b.file(work, 0, "B.TXT", 1, packDate(1990, 1, 2));
  b.file(work, 0, "A.TXT", 1, packDate(1990, 1, 2));
  f.os.type("work\rDOUT.LST\r0\r");
  reports::listDirectory(p, reports::ListMode::Backup);
  // The disk name typed as "work" is echoed in capitals.
  EXPECT_EQ(f.screen(),
            "Enter name (no wildcards) of disk to check for backups: \x1b[KWORK\n"
            "Sorting...\n"
            "Output to printer, screen or disk (P/S/D)? D\n"
            "Enter disk file name: \x1b[KOUT.LST\n"
            "\n"
            "\nAvailable selection options (* and ? wildcards allowed in names):\n"
            "   1 - file name and extension   5 - date range\n"
            "   2 - subdirectory name         6 - size range\n"
            "   3 - disk name                 7 - comment\n"
            "   4 - category                  8 - exclude configured exceptions\n"
            "Enter list of desired options, 0 for all files, ENTER to abort:\n"
            "\x1b[K0\n");
  EXPECT_EQ(f.os.host().contents("OUT.LST"),
            "        DRAVENTO Directory Listing  9: 5  January 6, 1987        page 1\r\n"
            "        Files on WORK        without current backups\r\n"
            "  File name   Disk volume\r\n"
            "A        TXT  WORK       \r\n"
            "B        TXT  WORK       \r\n");
  EXPECT_EQ(p.sort.backupDisk, work);
  EXPECT_EQ(p.sort.keyCount, 4);
  EXPECT_EQ(p.cat.order[0], 2);  // A.TXT, then B.TXT on WORK, then B.TXT on OTHER
  EXPECT_EQ(p.cat.order[1], 1);
  EXPECT_EQ(p.cat.order[2], 0);
}

TEST(BackupCheck, UnknownDiskLeavesKeysAndOrder) {
  // "DISK?" would match DISK1 if wildcards were honoured; it must fail just as a name that does
  // not exist.
  for (const char* typed : {"DISK?\r", "NOSUCH\r"}) {
    testing_support::ProgramFixture f;
    program::Program& p = *f.p;
    CatalogueBuilder b(p);
    uint16_t v = b.volume("DISK1");
    b.file(v, 0, "B.TXT");
    b.file(v, 0, "A.TXT");
    // A recognisable earlier sort, by size, which the failed command must leave in place.
    p.sort.keyCount = 1;
    p.sort.keys[0] = 5;
    f.os.type(typed);
    reports::listDirectory(p, reports::ListMode::Backup);
    std::string screen = f.screen();
    EXPECT_TRUE(screen.ends_with("\nDisk not found in database\n")) << screen;
    EXPECT_EQ(p.sort.keyCount, 1);
    // B.TXT was added first and is still first; a sort by name would have moved A.TXT ahead of it.
    EXPECT_EQ(p.cat.order[0], 0);
    // The name was read in full, and no typed key is left waiting.
    EXPECT_EQ(f.os.keysLeft(), 0u);
  }
}

}  // namespace
