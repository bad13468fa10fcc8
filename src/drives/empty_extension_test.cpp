// A name with an empty extension ("NOEXT.") names the file without one, on
// every kind of drive and for every operation that takes a file name.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "drives/drive_mapping.h"
#include "host/posix_platform.h"
#include "support/fat_test_tools.h"
#include "support/test_platform.h"

namespace drives {

using namespace platform;
namespace {

namespace fs = std::filesystem;

// Takes over the file and releases it on return. The marker for a null file keeps a failed open
// apart from an empty file.
std::string readAll(std::unique_ptr<File> file) {
  if (!file) return "<not opened>";
  std::string text;
  // The result stays an int until the end test, since a negative value means the end and a byte
  // such as 0xFF must not be mistaken for it.
  for (int c; (c = file->getByte()) >= 0;) text += static_cast<char>(c);
  return text;
}

/// The names that must reach NOEXT (in the root) and INNER (in SUB).
struct Lookup {
  // Given without the drive letter, which expectLookups puts in front.
  const char* name;
  const char* content;  // nullptr: not found
};
// One trailing dot is dropped from any part of the path, directories included, and case does not
// matter. Two dots are not an empty extension, and a name ending in a backslash names no file, so
// both must fail.
const Lookup kLookups[] = {
    {"\\NOEXT.", "root"},       {"\\NOEXT", "root"},         {"NOEXT.", "root"},
    {"\\SUB\\INNER.", "inner"}, {"\\SUB.\\INNER.", "inner"}, {"\\sub.\\inner.", "inner"},
    {"\\MISSING.", nullptr},    {"\\NOEXT..", nullptr},      {"\\SUB.\\", nullptr},
};

// fileExists and open have to agree on each name, so that a file reported as present can also be
// read.
void expectLookups(Platform& os, char letter) {
  for (const Lookup& l : kLookups) {
    std::string name = std::string(1, letter) + ":" + l.name;
    SCOPED_TRACE(name);
    EXPECT_EQ(os.fileExists(name), l.content != nullptr);
    EXPECT_EQ(readAll(os.open(name, OpenMode::Read)), l.content ? l.content : "<not opened>");
  }
}

TEST(EmptyExtension, NamesTheFileWithoutOneOnADriveInMemory) {
  TestPlatform os;
  os.drive('A').addFile("\\NOEXT", "root");
  os.drive('A').addFile("\\SUB\\INNER", "inner");
  expectLookups(os, 'A');
  // A name without a drive letter is looked up among the host files instead of on drive A.
  os.host().addFile("\\CATS", "cats");
  EXPECT_EQ(readAll(os.open("CATS.", OpenMode::Read)), "cats");
}

class EmptyExtensionOnHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    fs::create_directories(dir_ / "tree/SUB");
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // drive reads it.
    std::ofstream(dir_ / "tree/NOEXT") << "root";
    std::ofstream(dir_ / "tree/SUB/INNER") << "inner";
  }
  // Runs even when an ASSERT leaves a test early, so no mapping leaks into the next one.
  void TearDown() override {
    unsetenv("DRVO_Q");
    unsetenv("DRVO_R");
  }
  fat_test::TempDir dir_;
};

TEST_F(EmptyExtensionOnHost, DirectoryDriveReadsWritesRemovesAndRenames) {
  setenv("DRVO_Q", (dir_ / "tree").c_str(), 1);
  auto os = host::makePosixPlatform(makeDriveMapper());
  expectLookups(*os, 'Q');

  std::unique_ptr<File> made = os->open("Q:\\SUB.\\MADE.", OpenMode::Write);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->writeBytes("new", 3));
  // Closed before the host file is read back, so that the written bytes have arrived.
  EXPECT_TRUE(made->close());
  EXPECT_EQ(fat_test::readHostFile(dir_ / "tree/SUB/MADE"), "new");
  EXPECT_FALSE(fs::exists(dir_ / "tree/SUB/MADE."));

  EXPECT_TRUE(os->renameFile("Q:\\SUB\\MADE.", "Q:\\SUB\\MOVED."));
  EXPECT_TRUE(fs::exists(dir_ / "tree/SUB/MOVED"));
  // NOEXT already exists with "root" in it, so finding "new" there proves that it was overwritten.
  EXPECT_TRUE(os->replaceFile("Q:\\SUB\\MOVED.", "Q:\\NOEXT."));
  EXPECT_EQ(fat_test::readHostFile(dir_ / "tree/NOEXT"), "new");
  EXPECT_TRUE(os->removeFile("Q:\\NOEXT."));
  EXPECT_FALSE(fs::exists(dir_ / "tree/NOEXT"));
}

TEST_F(EmptyExtensionOnHost, FatImageReadsTheFileWithoutAnExtension) {
  FAT_TEST_NEEDS_TOOLS();
  std::string image = dir_ / "disk.img";
  std::string src = dir_ / "tree";
  ASSERT_TRUE(fat_test::run("mkfs.fat -C " + fat_test::q(image) + " 360"));
  // SUB has to exist in the image before INNER can be copied into it.
  ASSERT_TRUE(fat_test::run("mmd -i " + fat_test::q(image) + " ::SUB"));
  ASSERT_TRUE(fat_test::run("mcopy -i " + fat_test::q(image) + " " + fat_test::q(src + "/NOEXT") +
                            " ::NOEXT"));
  ASSERT_TRUE(fat_test::run("mcopy -i " + fat_test::q(image) + " " +
                            fat_test::q(src + "/SUB/INNER") + " ::SUB/INNER"));
  setenv("DRVO_R", image.c_str(), 1);
  auto os = host::makePosixPlatform(makeDriveMapper());
  expectLookups(*os, 'R');
}

// Names in DOS form lose the dot, but an absolute host path is taken literally: dropping the dot
// there would look for "dotted", which does not exist.
TEST_F(EmptyExtensionOnHost, WorkingDirectoryDropsTheDotButAHostPathKeepsIt) {
  std::ofstream(dir_ / "tree/dotted.") << "dotted";
  fs::path before = fs::current_path();
  fs::current_path(dir_ / "tree");
  auto os = host::makePosixPlatform(makeDriveMapper());
  EXPECT_EQ(readAll(os->open("NOEXT.", OpenMode::Read)), "root");
  EXPECT_EQ(readAll(os->open("SUB.\\INNER.", OpenMode::Read)), "inner");
  EXPECT_EQ(readAll(os->open(dir_ / "tree/dotted.", OpenMode::Read)), "dotted");
  // The working directory belongs to the whole process, so it is put back before the temporary
  // tree goes away.
  fs::current_path(before);
}

}  // namespace
}  // namespace drives
