// Directory names with bytes above 127, as a disk gives them: a FAT
// directory named \xdcBUNG (9Ah), one with \xe8 (8Ah) in its name. The
// catalogue keeps their paths byte for byte through its file, G then W
// writes the same file, and reading the disk again keeps the comments of
// the files in them (their paths still match).

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "catalogue/catalogue_file.h"
#include "indexing/add_disks.h"
#include "media/media_drive.h"
#include "program/program.h"
#include "support/fat_test_tools.h"
#include "support/host_media.h"
#include "support/memory_drive.h"
#include "support/test_platform.h"

namespace {

/// A program on the scripted platform with drive A behind `drive`.
struct Run {
  platform::TestPlatform os;
  program::Program p{os};
  explicit Run(std::shared_ptr<platform::Drive> drive) {
    os.attachDrive('A', std::move(drive));
    catalogue::allocateCatalogue(p.cat, p.cfg.maxFiles, p.cfg.maxDisks, p.cfg.maxSubdirs);
  }
  /// A reads the disk in drive A (`answers` after the first SPACE).
  void index(const std::string& answers = "x") {
    os.type(" " + answers);
    indexing::addDisks(p);
    os.takeScreen();
  }
  std::string write() {
    std::string bytes;
    long unlimited = -1;
    platform::StringFile file(&bytes, &unlimited, false);
    EXPECT_TRUE(catalogue::writeCatalogue(p.cat, file));
    return bytes;
  }
  void load(const std::string& bytes) {
    platform::StringFile file(bytes);
    EXPECT_EQ(catalogue::readCatalogueFile(p.cat, file, {1000, 100, 200}).outcome,
              catalogue::LoadOutcome::Loaded);
  }
  catalogue::FileEntry* file(const char* name) {
    for (uint16_t i = 0; i < p.cat.fileCount(); ++i) {
      if (std::strcmp(p.cat.file(i).name, name) == 0) return &p.cat.file(i);
    }
    return nullptr;
  }
};

/// Indexes the disk, comments `name` (which lies in `path`), and checks
/// that W, G, W and a second reading of the disk keep path and comment.
void checkRoundTrip(const std::function<std::shared_ptr<platform::Drive>()>& disk,
                    const std::string& path, const char* name) {
  Run first(disk());
  first.index();
  ASSERT_EQ(first.p.cat.dirCount(), 2);
  EXPECT_EQ(std::string_view(catalogue::dirPath(first.p.cat, 1)), path);
  ASSERT_TRUE(first.file(name));
  first.file(name)->comment = first.p.cat.addText(
      "\x9A"
      "bungsblatt");
  const std::string saved = first.write();

  Run again(disk());
  again.load(saved);
  EXPECT_EQ(std::string_view(catalogue::dirPath(again.p.cat, 1)), path);
  EXPECT_EQ(again.write(), saved) << "G then W writes another file";
  again.p.cat.unsaved = false;
  again.index("yx");  // replace the disk
  ASSERT_EQ(again.p.cat.volumeCount(), 1);
  ASSERT_TRUE(again.file(name));
  EXPECT_EQ(again.p.cat.text(again.file(name)->comment),
            "\x9A"
            "bungsblatt");
  EXPECT_EQ(again.write(), saved);
}

TEST(EightBitPaths, AFatDirectoryNamedUbungKeepsItsPathAndItsComments) {
  FAT_TEST_NEEDS_TOOLS();
  fat_test::TempDir tmp;
  const std::string image = tmp / "disk.img";
  ASSERT_TRUE(fat_test::run("mkfs.fat -C -n DATEN " + fat_test::q(image) + " 720"));
  ASSERT_TRUE(fat_test::run("mmd -i " + fat_test::q(image) + " ::UBUNG"));
  fat_test::writeHostFile(tmp / "datei.txt", "Aufgabe 1\r\n");
  ASSERT_TRUE(fat_test::run("mcopy -i " + fat_test::q(image) + " " +
                            fat_test::q(tmp / "datei.txt") + " ::UBUNG/DATEI.TXT"));
  // The directory's entry in the root: UBUNG becomes \x9a""BUNG, as DOS
  // with code page 437 or 850 writes \xdcBUNG.
  std::string bytes = fat_test::readHostFile(image);
  const std::string entry = std::string("UBUNG      ") + '\x10';
  const size_t at = bytes.find(entry);
  ASSERT_NE(at, std::string::npos);
  bytes[at] = '\x9A';
  fat_test::writeHostFile(image, bytes);

  checkRoundTrip(
      [&] {
        return std::shared_ptr<platform::Drive>(
            media::openMediaDrive(platform::hostMedia(), image));
      },
      "\\\x9A"
      "BUNG",
      "DATEI");
}

TEST(EightBitPaths, ADirectoryWithByte8AhInItsNameKeepsItsPathAndItsComments) {
  auto drive = std::make_shared<platform::MemoryDrive>();
  drive->label = "WORK       ";
  drive->addFile(
      "\\R\x8A"
      "SUM\\NOTES.TXT",
      "n");
  checkRoundTrip([&] { return drive; },
                 "\\R\x8A"
                 "SUM",
                 "NOTES");
}

}  // namespace
