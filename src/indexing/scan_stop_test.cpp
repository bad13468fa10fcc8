// Ctrl-C during the A command's scan stops the disk and leaves the
// catalogue as it was before that disk.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "indexing/add_disks.h"
#include "indexing/label_command.h"
#include "media/fat_drive.h"
#include "media/unreadable_source.h"
#include "support/fat_test_tools.h"
#include "support/forwarding_drive.h"
#include "support/host_media.h"
#include "support/memory_drive.h"
#include "support/program_fixture.h"

namespace {

using testing_support::ProgramFixture;

/// A drive in memory on which Ctrl-C arrives while a chosen directory is
/// searched or a chosen file is opened, as a user's key would.
class BreakingDrive : public platform::ForwardingDrive {
 public:
  BreakingDrive(std::shared_ptr<platform::MemoryDrive> disk, std::atomic<bool>& flag)
      : ForwardingDrive(disk), flag_(flag) {}
  std::string breakAtSearch;  // pattern and attribute, e.g. "\\SUB\\*.*/0"
  std::string breakAtOpen;

  std::unique_ptr<platform::DirectorySearch> findFirst(const std::string& p, uint8_t a) override {
    if (p + "/" + std::to_string(a) == breakAtSearch) flag_.store(true);
    return ForwardingDrive::findFirst(p, a);
  }
  std::unique_ptr<platform::File> open(const std::string& p, platform::OpenMode m) override {
    if (p == breakAtOpen) flag_.store(true);
    return ForwardingDrive::open(p, m);
  }

 private:
  std::atomic<bool>& flag_;
};

/// Everything the catalogue holds, in words.
std::string describe(const catalogue::Catalogue& cat) {
  std::string out = "volumes " + std::to_string(cat.volumeCount()) + ":";
  for (uint16_t i = 0; i < cat.volumeCount(); ++i) {
    const catalogue::VolumeEntry& v = cat.volume(i);
    out += std::string(" ") + v.name + "/" + std::to_string(v.fileCount) + "/" +
           std::to_string(v.dirCount);
  }
  out += "\ndirs " + std::to_string(cat.dirCount()) + ":";
  for (uint16_t i = 0; i < cat.dirCount(); ++i) {
    out += " " + std::string(catalogue::dirPath(cat, i)) + "@" + std::to_string(cat.dirs[i].volume);
  }
  out += "\nfiles " + std::to_string(cat.fileCount()) + ":";
  for (uint16_t i = 0; i < cat.fileCount(); ++i) {
    const catalogue::FileEntry& f = cat.file(i);
    out += std::string(" ") + f.name + "." + f.ext + "@" + std::to_string(f.volume) + "/" +
           std::to_string(f.dir) + "[" + std::string(cat.text(f.comment)) + "|" +
           std::string(cat.text(f.category)) + "]";
  }
  return out + "\nunsaved " + std::to_string(cat.unsaved);
}

std::string arcMember(const std::string& name) {
  std::string h("\x1a\x02", 2);
  std::string field = name;
  field.resize(13, '\0');
  return h + field + std::string(14, '\0');
}

TEST(ScanStop, CtrlCLeavesTheCatalogueAsItWasBeforeTheDisk) {
  struct Case {
    const char* what;
    const char* label;  // of the second disk
    const char* keys;   // after the first disk: SPACE and any answers
    const char* breakAtSearch;
    const char* breakAtOpen;
    const char* shownBefore;  // what the scan printed before it stopped
  } cases[] = {
      {"in the root's files", "SECOND     ", " ", "\\*.*/0", "", ""},
      {"in the root's subdirectories", "SECOND     ", " ", "\\*.*/16", "", ""},
      {"in a subdirectory's files", "SECOND     ", " ", "\\SUB\\*.*/0", "", ""},
      {"in a leaf deep down", "SECOND     ", " ", "\\SUB\\DEEP\\*.*/0", "", ""},
      {"in an empty directory", "SECOND     ", " ", "\\SUB\\EMPTY\\*.*/16", "",
       "No files found in A:\\SUB\\EMPTY\\*.*\n"},
      {"between archive members", "SECOND     ", " ", "", "\\PACK.ARC", ""},
      {"while replacing a disk", "FIRST      ", " y", "\\SUB\\*.*/0", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFixture f;
    f.p->cfg.extractArc = 1;
    auto first = std::make_shared<platform::MemoryDrive>();
    first->label = "FIRST      ";
    first->addFile("\\OLD.TXT", "old");
    first->addFile("\\SUB\\OLDER.TXT", "older");
    f.os.attachDrive('A', first);
    f.os.type(" x");
    indexing::addDisks(*f.p);
    f.p->cat.file(0).comment = f.p->cat.addText("a comment");
    f.p->cat.unsaved = false;
    const std::string before = describe(f.p->cat);
    f.screen();

    auto second = std::make_shared<platform::MemoryDrive>();
    second->label = c.label;
    second->addFile("\\A.TXT");
    second->addFile("\\PACK.ARC", arcMember("ONE.C") + arcMember("TWO.C") + "\x1a\x00");
    second->addFile("\\Z.TXT");
    second->addFile("\\SUB\\B.TXT");
    second->addFile("\\SUB\\DEEP\\C.TXT");
    second->addDirectory("\\SUB\\EMPTY");
    second->addFile("\\SUB2\\D.TXT");
    auto breaking = std::make_shared<BreakingDrive>(second, f.p->breakFlag);
    breaking->breakAtSearch = c.breakAtSearch;
    breaking->breakAtOpen = c.breakAtOpen;
    f.os.attachDrive('A', breaking);
    f.os.type(c.keys);
    indexing::addDisks(*f.p);  // ends without asking for another key

    std::string screen = f.screen();
    std::string expectedEnd = std::string(c.shownBefore) + "\n*** Command aborted ***\n";
    ASSERT_GE(screen.size(), expectedEnd.size()) << screen;
    EXPECT_EQ(screen.substr(screen.size() - expectedEnd.size()), expectedEnd) << screen;
    EXPECT_EQ(screen.find("replaced"), std::string::npos) << screen;
    EXPECT_EQ(describe(f.p->cat), before);
    EXPECT_FALSE(f.p->breakFlag.load());
    EXPECT_EQ(f.p->indexing.driveTurn, 0);  // the stopped disk did not turn the drives
    EXPECT_EQ(second->releases, 0);         // nor move a changer on

    // The next A command reads the disk in full.
    f.os.type(c.keys);
    f.os.type("x");
    breaking->breakAtSearch.clear();
    breaking->breakAtOpen.clear();
    indexing::addDisks(*f.p);
    EXPECT_EQ(f.p->cat.volume(f.p->cat.volumeCount() - 1).fileCount, 8);
  }
}

TEST(ScanStop, CtrlCAtThePromptBeforeTheDiskDoesNotStopIt) {
  ProgramFixture f;
  f.os.drive('A').label = "ONE        ";
  f.os.drive('A').addFile("\\F.TXT");
  f.p->breakFlag.store(true);  // pressed while the prompt waited
  f.os.type(" x");
  indexing::addDisks(*f.p);
  EXPECT_EQ(f.p->cat.volumeCount(), 1);
  EXPECT_EQ(f.p->cat.fileCount(), 1);
}

/// A drive whose disk, the `stopAt`-th time it is brought in, is stopped by
/// Ctrl-C, as a slow sector image's decoding is; otherwise it is `image`.
std::shared_ptr<media::FatDrive> stoppingDrive(std::atomic<bool>& flag, int stopAt,
                                               const std::string& image) {
  auto opened = std::make_shared<int>(0);
  return std::make_shared<media::FatDrive>([&flag, stopAt, image,
                                            opened]() -> std::shared_ptr<media::FatSource> {
    if (++*opened == stopAt) {
      flag.store(true);
      return std::make_shared<media::UnreadableFatSource>(
          std::vector<std::string>{"the ImageDisk image cannot be read: the decoding was stopped"},
          true);
    }
    return media::ImageFileSource::open(*platform::hostMedia(), image);
  });
}

TEST(ScanStop, CtrlCWhileTheDiskIsBroughtInEndsTheCommandAtOnce) {
  FAT_TEST_NEEDS_TOOLS();
  fat_test::TempDir dir;
  const std::string image = dir / "slow.img";
  ASSERT_TRUE(fat_test::run("mkfs.fat -C -n SLOW " + fat_test::q(image) + " 360"));
  const std::string before = fat_test::readHostFile(image);

  ProgramFixture f;
  f.os.attachDrive('A', stoppingDrive(f.p->breakFlag, 1, image));
  f.os.type(" ");
  indexing::addDisks(*f.p);
  EXPECT_EQ(f.screen(),
            "\nHit SPACE bar to read next disk from drive A, any other key if done: "
            "\n*** Command aborted ***\n");
  EXPECT_EQ(f.p->cat.volumeCount(), 0);
  EXPECT_FALSE(f.p->breakFlag.load());
  // The next A reads the disk.
  f.os.type(" x");
  indexing::addDisks(*f.p);
  ASSERT_EQ(f.p->cat.volumeCount(), 1);
  EXPECT_STREQ(f.p->cat.volume(0).name, "SLOW       ");

  // L, stopped while it reads the label to show, and while it reads the
  // disk again after the name was typed: nothing more is asked or written.
  struct Case {
    int stopAt;
    const char* screen;
  } cases[] = {
      {1, "\n*** Command aborted ***\n"},
      {2,
       "\nVolume name: SLOW       \nEnter desired volume name: \x1b[KNEW\n"
       "\n*** Command aborted ***\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stopAt);
    ProgramFixture l;
    l.os.attachDrive('A', stoppingDrive(l.p->breakFlag, c.stopAt, image));
    l.os.type("new\r");
    indexing::labelCommand(*l.p);
    EXPECT_EQ(l.screen(), c.screen);
    EXPECT_EQ(l.os.keysLeft(), c.stopAt == 1 ? 4u : 0u);
    EXPECT_FALSE(l.p->breakFlag.load());
    EXPECT_EQ(fat_test::readHostFile(image), before);
  }
}

}  // namespace
