/*
 * Checks the console text of the catalogue wrappers together with their effect on the tables. The
 * tables are set up through the model itself, so the screen is still blank when a test begins.
 */
#include "setup/catalogue_notices.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/test_platform.h"

namespace {

struct Notices : ::testing::Test {
  platform::TestPlatform os;
  console::Console con{os};
  catalogue::Catalogue cat;
  void SetUp() override { catalogue::allocateCatalogue(cat, 100, 10, 20); }
  void addVolume(const char* name) {
    catalogue::VolumeEntry v;
    // Copies the eleven padded characters, which is why the removals below pass names padded the
    // same way.
    std::memcpy(v.name, catalogue::padVolumeName(name).c_str(), 11);
    cat.volumes.push_back(v);
  }
};

TEST_F(Notices, RemovingAVolumeSaysSoAndAMissingOneSaysNothing) {
  addVolume("DISK1");
  EXPECT_FALSE(setup::removeVolume(cat, con, "DISK2      ", "deleted"));
  EXPECT_EQ(os.takeScreen(), "");
  EXPECT_TRUE(setup::removeVolume(cat, con, "DISK1      ", "deleted"));
  EXPECT_EQ(os.takeScreen(), "Volume DISK1       deleted\n");
  EXPECT_EQ(cat.volumeCount(), 0);
}

TEST_F(Notices, FreeingAnnouncesItselfOnlyWhenDisksExist) {
  setup::freeCatalogue(cat, con);
  EXPECT_EQ(os.takeScreen(), "\n");
  // Freeing has removed Root as well, so it is put back before a disk is added.
  catalogue::createRootEntry(cat);
  addVolume("X");
  setup::freeCatalogue(cat, con);
  EXPECT_EQ(os.takeScreen(),
            "Freeing previously used space, may take a while for large database...\n");
  EXPECT_EQ(cat.dirCount(), 0);
}

TEST_F(Notices, NewMaximaFreeTheOldTablesFirst) {
  addVolume("X");
  setup::allocateCatalogue(cat, con, 100, 10, 20);  // the same maxima: nothing happens
  EXPECT_EQ(os.takeScreen(), "");
  EXPECT_EQ(cat.volumeCount(), 1);
  setup::allocateCatalogue(cat, con, 200, 10, 20);
  EXPECT_EQ(os.takeScreen(),
            "Freeing previously used space, may take a while for large database...\n");
  EXPECT_EQ(cat.volumeCount(), 0);
  // Unlike freeing, which leaves no subdirectory, allocating leaves Root in place.
  EXPECT_EQ(cat.dirCount(), 1);
  EXPECT_EQ(cat.maxFiles(), 200);
}

}  // namespace
