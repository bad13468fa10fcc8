/*
 * Checks removal, lookup and freeing on small catalogues built by hand, and the packing of dates
 * and times. The fixture makes new tables for each test, and its helpers append a volume, a
 * subdirectory or a file and return its index, which later calls take as a link. An archive is
 * therefore added before its members. Removing a disk closes the gaps it leaves, so the tests then
 * follow the links of the records behind it.
 */
#include "catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <cstring>

#include "catalogue/packed_date.h"

namespace {

using catalogue::ARC_MEMBER;
using catalogue::Catalogue;

struct CatalogueTest : ::testing::Test {
  Catalogue cat;
  void SetUp() override { catalogue::allocateCatalogue(cat, 100, 10, 20); }

  // The name is blank-padded to eleven characters, so a test must pass the padded form to find or
  // remove the volume.
  uint16_t addVolume(const char* name) {
    catalogue::VolumeEntry v;
    std::memcpy(v.name, catalogue::padVolumeName(name).c_str(), 11);
    cat.volumes.push_back(v);
    return static_cast<uint16_t>(cat.volumeCount() - 1);
  }
  uint16_t addDir(uint16_t volume, const char* path) {
    return cat.appendSubdirectory(volume, path);
  }
  // An archive member is made by passing the volume with ARC_MEMBER set and, as `dir`, the file
  // index of its archive.
  uint16_t addFile(uint16_t volume, uint16_t dir, const char* name, const char* comment = nullptr) {
    catalogue::FileEntry f;
    std::snprintf(f.name, sizeof f.name, "%s", name);
    f.volume = volume;
    f.dir = dir;
    if (comment) f.comment = cat.addText(comment);
    return cat.appendFile(f);
  }
};

TEST_F(CatalogueTest, ANewCatalogueHoldsOnlyTheRootEntry) {
  EXPECT_EQ(cat.dirCount(), 1);
  EXPECT_STREQ(catalogue::dirPath(cat, 0), "Root");
  EXPECT_EQ(cat.fileCount(), 0);
  EXPECT_EQ(cat.volumeCount(), 0);
  EXPECT_EQ(cat.maxFiles(), 100);
}

// Disk 1 owns volume 0, subdirectories 1 and 2 and files 0 and 1, so what lies behind moves down
// by one volume, two subdirectories and two files. PACK2 goes from directory 3 to 1, while
// MEMBER3, whose `dir` is a file index, goes from 5 to 3. ROOT3 keeps 0, since Root does not move.
TEST_F(CatalogueTest, RemovingTheFirstOfThreeDisksShiftsEverythingBehindIt) {
  uint16_t d1 = addVolume("DISK1"), d2 = addVolume("DISK2"), d3 = addVolume("DISK3");
  uint16_t s1 = addDir(d1, "\\A");
  addDir(d1, "\\A\\B");
  uint16_t s2 = addDir(d2, "\\UTIL");
  uint16_t s3 = addDir(d3, "\\GAMES");
  addFile(d1, 0, "ROOT1");
  addFile(d1, s1, "IN_A");
  uint16_t arc2 = addFile(d2, s2, "PACK2");
  addFile(d2 | ARC_MEMBER, arc2, "MEMBER2");
  addFile(d3, 0, "ROOT3");
  uint16_t arc3 = addFile(d3, s3, "PACK3", "kept");
  addFile(d3 | ARC_MEMBER, arc3, "MEMBER3");
  // The swap makes the order differ from the file order, so that the check for 0 to 4 afterwards
  // means something.
  cat.order[0] = 6;
  cat.order[6] = 0;

  ASSERT_TRUE(catalogue::removeVolume(cat, "DISK1      "));

  ASSERT_EQ(cat.volumeCount(), 2);
  EXPECT_STREQ(cat.volume(0).name, "DISK2      ");
  ASSERT_EQ(cat.fileCount(), 5);
  ASSERT_EQ(cat.dirCount(), 3);
  EXPECT_STREQ(catalogue::dirPath(cat, 1), "\\UTIL");
  EXPECT_EQ(cat.dirs[1].volume, 0);
  EXPECT_STREQ(catalogue::dirPath(cat, 2), "\\GAMES");
  EXPECT_EQ(cat.dirs[2].volume, 1);

  struct Expect {
    const char* name;
    uint16_t volume;
    uint16_t dir;
  } expected[] = {
      {"PACK2", 0, 1}, {"MEMBER2", ARC_MEMBER | 0, 0}, {"ROOT3", 1, 0},
      {"PACK3", 1, 2}, {"MEMBER3", ARC_MEMBER | 1, 3},
  };
  for (uint16_t i = 0; i < 5; ++i) {
    EXPECT_STREQ(cat.file(i).name, expected[i].name);
    EXPECT_EQ(cat.file(i).volume, expected[i].volume) << expected[i].name;
    EXPECT_EQ(cat.file(i).dir, expected[i].dir) << expected[i].name;
    EXPECT_EQ(cat.order[i], i);
  }
  EXPECT_STREQ(cat.c_str(cat.file(3).comment), "kept");
}

// Texts of removed disks do not stay in the pool for long: once they are
// most of it, the texts still in use move to a pool of their own, a text
// that serves several files still one text.
TEST_F(CatalogueTest, RemovingDisksGivesTheirTextsBack) {
  // Two kept files and 3 x 90 others make 272, more than the 100 the fixture allows.
  catalogue::allocateCatalogue(cat, 1000, 10, 20);
  const uint16_t keep = addVolume("KEEP");
  const uint16_t shared = addFile(keep, addDir(keep, "\\KEPT"), "ONE", "kept");
  addFile(keep, 0, "TWO");
  cat.file(1).comment = cat.file(shared).comment;
  const std::string big(254, 'x');
  for (int disk = 0; disk < 3; ++disk) {
    const uint16_t v = addVolume(("GONE" + std::to_string(disk)).c_str());
    for (int i = 0; i < 90; ++i) addFile(v, 0, "F", big.c_str());
  }
  const size_t before = cat.texts.size();
  for (int disk = 0; disk < 3; ++disk) {
    ASSERT_TRUE(catalogue::removeVolume(
        cat, catalogue::padVolumeName("GONE" + std::to_string(disk)).c_str()));
  }
  EXPECT_LT(cat.texts.size(), before / 10);
  EXPECT_EQ(cat.text(cat.file(0).comment), "kept");
  EXPECT_EQ(cat.file(1).comment, cat.file(0).comment);
  EXPECT_STREQ(catalogue::dirPath(cat, 1), "\\KEPT");
  EXPECT_STREQ(catalogue::dirPath(cat, 0), "Root");
}

// TREE's directory stays 1 because FLAT had none to take away; only its volume falls, from 1 to 0.
TEST_F(CatalogueTest, RemovingADiskWithoutSubdirectoriesLeavesOtherDirsAlone) {
  uint16_t d1 = addVolume("FLAT"), d2 = addVolume("TREE");
  uint16_t s = addDir(d2, "\\X");
  addFile(d1, 0, "A");
  addFile(d2, s, "B");
  ASSERT_TRUE(catalogue::removeVolume(cat, "FLAT       "));
  EXPECT_EQ(cat.file(0).dir, 1);
  EXPECT_EQ(cat.file(0).volume, 0);
  EXPECT_EQ(cat.dirs[1].volume, 0);
}

TEST_F(CatalogueTest, RemovingTheOnlyDiskLeavesAnEmptyCatalogue) {
  uint16_t d = addVolume("ONLY");
  addFile(d, addDir(d, "\\S"), "F");
  ASSERT_TRUE(catalogue::removeVolume(cat, "ONLY       "));
  EXPECT_EQ(cat.volumeCount(), 0);
  EXPECT_EQ(cat.fileCount(), 0);
  EXPECT_EQ(cat.dirCount(), 1);
  EXPECT_STREQ(catalogue::dirPath(cat, 0), "Root");
}

TEST_F(CatalogueTest, NamesAreComparedOnAllElevenCharacters) {
  addVolume("DISK1");
  EXPECT_FALSE(catalogue::removeVolume(cat, "DISK1"));
  EXPECT_FALSE(catalogue::findVolume(cat, "disk1      "));
  EXPECT_EQ(catalogue::findVolume(cat, "DISK1      "), 0);
}

TEST_F(CatalogueTest, FreeingLeavesNothingNotEvenRoot) {
  // The arguments may be evaluated in either order, so the directory names volume 0 outright, the
  // index X gets.
  addFile(addVolume("X"), addDir(0, "\\S"), "F", "text");
  catalogue::freeCatalogue(cat);
  EXPECT_EQ(cat.volumeCount(), 0);
  EXPECT_EQ(cat.fileCount(), 0);
  EXPECT_EQ(cat.dirCount(), 0);
  EXPECT_EQ(cat.texts.size(), 0u);
  EXPECT_EQ(cat.maxFiles(), 100);  // the tables stay made for their maxima
}

// Years count from 1980, above the month and day bits: 1 January 1980 is 1 << 5 | 1 = 0x0021. A
// typed 87 gives 1987 - 1980 = 7, a typed 5 gives 2005 - 1980 = 25. Seconds are kept in twos, 58
// as 29.
TEST(PackedDate, EncodesAndShowsDatesAndTimes) {
  EXPECT_EQ(catalogue::packDate(1980, 1, 1), 0x0021);
  EXPECT_EQ(catalogue::dateShownYear(0x0021), 80);
  EXPECT_EQ(catalogue::typedYearToPacked(5), 25);
  EXPECT_EQ(catalogue::typedYearToPacked(87), 7);
  uint16_t t = catalogue::packTime(13, 45, 58);
  EXPECT_EQ(catalogue::timeHour(t), 13);
  EXPECT_EQ(catalogue::timeMinute(t), 45);
  EXPECT_EQ(t & 0x1F, 29);
  EXPECT_EQ(catalogue::timeSecond(t), 58);
  EXPECT_EQ(catalogue::dateShownYear(catalogue::packDate(2005, 3, 4)), 5);
}

}  // namespace
