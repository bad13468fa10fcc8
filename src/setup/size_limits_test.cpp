#include "setup/size_limits.h"

#include <gtest/gtest.h>

#include <string>

#include "config/config_defaults.h"
#include "indexing/add_disks.h"
#include "setup/catalogue_commands.h"
#include "setup/config_dialogue.h"
#include "setup/config_file.h"
#include "setup/configure.h"
#include "support/dialogue_text.h"
#include "support/program_fixture.h"

namespace {

using namespace dialogue_text;
using testing_support::ProgramFixture;

/// Every question after the three limits, each answered with ENTER.
const std::string kRestWithEnter(22, '\r');

/// A program with the start-up defaults (3000, 300, 600) and its tables.
struct Configured : ProgramFixture {
  Configured() {
    config::setStartupDefaults(p->cfg, os.coreLeft());
    p->cfg.configFileName = "DRAVENTO.CNF";
    catalogue::allocateCatalogue(p->cat, 3000, 300, 600);
    os.takeScreen();
  }
};

TEST(SizeLimits, TypedLimitsAreJudgedWholeAndAlwaysLeaveRoomForRoot) {
  struct Case {
    const char* files;
    const char* disks;
    const char* subdirs;
    uint16_t maxFiles, maxDisks, maxSubdirs;
    bool limitedNote;  // "Limited to 16379" after the files answer
  } cases[] = {
      {"0", "0", "0", 0, 0, 1, false},  // no room for Root: raised to one subdirectory
      {"1", "1", "1", 1, 1, 1, false},
      {"65536", "65536", "65536", 16379, 16379, 16379, true},  // not its low half, 0
      {"65537", "65537", "65537", 16379, 16379, 16379, true},  // nor 1
      {"70000", "70000", "70000", 16379, 16379, 16379, true},  // nor 4464
      {"-1", "-1", "-1", 16379, 16379, 16379, true},           // 65535 as a 16-bit value
      {"16379", "16380", "200", 16379, 16379, 200, false},
  };
  for (const Case& c : cases) {
    Configured f;
    f.os.type("aa");
    f.os.type(std::string(c.files) + "\r" + c.disks + "\r" + c.subdirs + "\r");
    f.os.type(kRestWithEnter);
    setup::askQuestions(*f.p);
    EXPECT_EQ(f.os.keysLeft(), 0u) << c.files;
    std::string screen = f.screen();
    std::string expected = std::string("Enter max number of files") + number("3000", c.files) +
                           (c.limitedNote ? "Limited to 16379\n" : "") +
                           "Enter max number of disks" + number("300", c.disks) +
                           "Enter max number of subdirectories" + number("600", c.subdirs) +
                           "Do you want to extract info from .ARC files? ";
    EXPECT_NE(screen.find(expected), std::string::npos) << c.files << "\n" << screen;
    EXPECT_EQ(f.p->cfg.maxFiles, c.maxFiles) << c.files;
    EXPECT_EQ(f.p->cfg.maxDisks, c.maxDisks) << c.disks;
    EXPECT_EQ(f.p->cfg.maxSubdirs, c.maxSubdirs) << c.subdirs;
  }
}

// A configuration file may hold larger limits than a typed answer gives (a
// large collection's): they are kept, but the root always has its slot and
// no disk index reaches bit 15, the member mark.
TEST(SizeLimits, StoredLimitsKeepWhatTheCatalogueCanHold) {
  struct Case {
    uint16_t files, disks, subdirs;
    uint16_t maxFiles, maxDisks, maxSubdirs;
  } cases[] = {
      {0, 0, 0, 0, 0, 1},
      {20000, 65534, 16380, 20000, 32767, 16380},
      {65533, 32767, 65534, 65533, 32767, 65534},
      {5, 6, 7, 5, 6, 7},
  };
  for (const Case& c : cases) {
    ProgramFixture written;
    config::setStartupDefaults(written.p->cfg, written.os.coreLeft());
    written.p->cfg.maxFiles = c.files;
    written.p->cfg.maxDisks = c.disks;
    written.p->cfg.maxSubdirs = c.subdirs;
    setup::writeConfiguration(*written.p, "DRAVENTO.CNF");

    ProgramFixture f;
    config::setStartupDefaults(f.p->cfg, f.os.coreLeft());
    f.os.host().addFile("DRAVENTO.CNF", written.os.host().contents("DRAVENTO.CNF").value_or(""));
    EXPECT_TRUE(setup::readConfiguration(*f.p, "DRAVENTO.CNF")) << c.subdirs;
    EXPECT_EQ(f.p->cfg.maxFiles, c.maxFiles) << c.files;
    EXPECT_EQ(f.p->cfg.maxDisks, c.maxDisks) << c.disks;
    EXPECT_EQ(f.p->cfg.maxSubdirs, c.maxSubdirs) << c.subdirs;
  }
}

// The whole road: a limit of 0 subdirectories typed in the dialogue, a disk
// with a subdirectory added, written with W and loaded back with G.
TEST(SizeLimits, ACatalogueMadeUnderTheSmallestLimitsLoadsBack) {
  Configured f;
  f.os.type("y").type("n");  // changes, no file
  f.os.type("aa").type("0\r0\r0\r").type(kRestWithEnter);
  f.os.type("n").type("n");  // no more changes, no saving
  setup::configureByDialogue(*f.p);
  ASSERT_EQ(f.p->cat.maxSubdirs(), 1);
  ASSERT_EQ(f.p->cat.dirCount(), 1);
  EXPECT_STREQ(catalogue::dirPath(f.p->cat, 0), "Root");

  // Files and disks 0 hold nothing; a few of each are enough to save a disk.
  f.p->cfg.maxFiles = 5;
  f.p->cfg.maxDisks = 2;
  setup::applyLimits(*f.p, setup::SizeLimits{0, 0, 1});
  f.os.drive('A').label = "DISK1      ";
  f.os.drive('A').addFile("\\A.TXT", "abc");
  f.os.drive('A').addDirectory("\\SUB");
  f.os.drive('A').addFile("\\SUB\\B.TXT", "de");
  f.os.type(" x");
  indexing::addDisks(*f.p);
  ASSERT_EQ(f.p->cat.fileCount(), 1) << f.screen();
  f.os.type("\r");
  setup::saveCatalogue(*f.p);
  f.screen();
  std::string file = f.os.host().contents("DRAVENTO.DIR").value_or("");
  ASSERT_GE(file.size(), 19u);
  EXPECT_EQ(file.substr(13, 6), std::string("\x01\x00\x01\x00\x01\x00", 6));

  f.os.type("\r");
  setup::loadCatalogue(*f.p);
  EXPECT_EQ(f.screen(),
            "\nName of input file (default DRAVENTO.DIR): \n"
            "Freeing previously used space, may take a while for large database...\n"
            "\nLoading...\n");
  EXPECT_EQ(f.p->cat.volumeCount(), 1);
  EXPECT_EQ(f.p->cat.dirCount(), 1);
  EXPECT_EQ(f.p->cat.fileCount(), 1);
}

TEST(SizeLimits, TablesForNoSubdirectoriesStillHoldRoot) {
  ProgramFixture f;
  catalogue::allocateCatalogue(f.p->cat, 10, 10, 0);
  EXPECT_EQ(f.p->cat.maxSubdirs(), 1);
  EXPECT_EQ(f.p->cat.dirCount(), 1);
  EXPECT_STREQ(catalogue::dirPath(f.p->cat, 0), "Root");
}

}  // namespace
