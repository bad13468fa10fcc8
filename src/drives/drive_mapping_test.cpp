/*
 * Checks the line a user gets when a drive letter's mapping cannot be used, and that usable
 * mappings give no complaint. Most cases go the whole way: askDrive puts a value in DRVO_Q, builds
 * a platform over the real mapper and asks for disk space, whose failure message is the text from
 * MediaDriveMapper::trouble. The fixture supplies a temporary directory of texts, blank images and
 * a small tree. Tests that need outside programs or an unprivileged user are skipped where these
 * are not available.
 */
#include "drives/drive_mapping.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "host/posix_media_host.h"
#include "host/posix_platform.h"
#include "support/fat_test_tools.h"
#include "support/unprivileged.h"

namespace drives {

using namespace platform;
namespace {

namespace fs = std::filesystem;

/// What the A command hears for drive Q when DRVO_Q is `value`: whether the
/// drive gives its disk space, and the line that says why not.
std::string askDrive(const std::string& value) {
  // The variable is in place before the platform exists and is removed after the answer has been
  // copied, so the lookup finds it whenever it happens and later tests do not inherit it.
  setenv("DRVO_Q", value.c_str(), 1);
  auto os = host::makePosixPlatform(makeDriveMapper());
  DriveSpace space = os->diskSpace('Q');
  std::string answer = space.status.ok() ? "readable" : space.status.message();
  unsetenv("DRVO_Q");
  return answer;
}

// Holds sample files that exist but contain no FAT volume, next to one ordinary directory that can
// be read as a drive.
class MappingTroubleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    // Gives mode 0755, so a process running as another user can still enter. Without that, the
    // permission test would be refused at this directory and say nothing about the files inside.
    fs::permissions(dir_.path(),
                    fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
    fat_test::writeHostFile(dir_ / "notes.txt", "Shopping list\nmilk\n");
    // 40 + 12 + 2000 + 1 = 2053 bytes, more than the 512 that imageKindOf examines, whereas
    // notes.txt with 19 bytes falls short of them.
    fat_test::writeHostFile(dir_ / "letter.txt",
                            std::string(40, 'D') + "ear reader,\n" + std::string(2000, 'x') + "\n");
    // 1474560 bytes are 2880 sectors of 512, the size of a 1.44 MB floppy, so the size is right
    // and only the contents fail.
    fat_test::writeHostFile(dir_ / "zero.img", std::string(1474560, '\0'));
    fat_test::writeHostFile(dir_ / "empty.img", "");
    fs::create_directory(dir_ / "tree");
    fat_test::writeHostFile(dir_ / "tree/F.TXT", "f");
  }
  std::string path(const std::string& name) const { return dir_ / name; }
  fat_test::TempDir dir_;
};

// The rows follow the checks in whyUnreadable: an empty value, then a path that cannot be reached,
// then contents without a FAT volume. An empty value has no path to show, so its line has no
// colon. The tree directory passes as a plain host directory.
TEST_F(MappingTroubleTest, SaysWhatTheMappingNamesAndWhyItCannotBeRead) {
  struct Case {
    std::string value;
    std::string said;
  } cases[] = {
      {path("notes.txt"), "DRVO_Q names " + path("notes.txt") + ": not a FAT image"},
      {path("letter.txt"), "DRVO_Q names " + path("letter.txt") + ": not a FAT image"},
      {path("zero.img"), "DRVO_Q names " + path("zero.img") + ": not a FAT image"},
      {path("empty.img"),
       "DRVO_Q names " + path("empty.img") + ": not a FAT image (the file is empty)"},
      {path("missing.img"), "DRVO_Q names " + path("missing.img") + ": no such file or directory"},
      {path("notes.txt/inner"), "DRVO_Q names " + path("notes.txt/inner") + ": not a directory"},
      {"", "DRVO_Q names nothing (the variable is empty)"},
      {path("tree"), "readable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(askDrive(c.value), c.said);
  }
}

// The path's kind settles this before whyUnopenable is asked. Opening a FIFO for reading normally
// blocks until a writer appears, so the order matters.
TEST_F(MappingTroubleTest, AFifoIsNeitherADirectoryNorAnImage) {
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
  EXPECT_EQ(askDrive(path("pipe")),
            "DRVO_Q names " + path("pipe") + ": neither a directory nor a disk image");
}

TEST_F(MappingTroubleTest, NoPermissionIsSaidAsSuch) {
  fat_test::writeHostFile(dir_ / "locked.img", std::string(1474560, '\0'));
  fs::permissions(dir_ / "locked.img", fs::perms::none);
  fs::create_directory(dir_ / "lockeddir");
  fs::permissions(dir_ / "lockeddir", fs::perms::none);
  // Root may read files whatever their mode, so the questions are asked without privileges. The
  // inner.img path does not exist, yet it reports the refusal, because the locked directory
  // prevents finding that out.
  std::optional<std::string> said = testing_support::runUnprivileged([&] {
    return askDrive(path("locked.img")) + "\n" + askDrive(path("lockeddir")) + "\n" +
           askDrive(path("lockeddir/inner.img"));
  });
  // Restored before the possible skip, so that the directory can be listed again when the
  // temporary tree is cleared.
  fs::permissions(dir_ / "lockeddir", fs::perms::owner_all);
  if (!said) GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(*said, "DRVO_Q names " + path("locked.img") + ": permission denied\n" +
                       "DRVO_Q names " + path("lockeddir") + ": permission denied\n" +
                       "DRVO_Q names " + path("lockeddir/inner.img") + ": permission denied");
}

// A packed file refused whole is named with the reason it was refused.
TEST_F(MappingTroubleTest, ARefusedPackedFileSaysWhy) {
  if (!fat_test::run("command -v python3")) GTEST_SKIP() << "python3 missing";
  fat_test::writeHostFile(dir_ / "make.py",
                          "import zipfile,sys\n"
                          "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                          "[z.writestr('d%04d.img' % i, b'x') for i in range(int(sys.argv[2]))]\n"
                          "z.writestr('README.TXT', 'words')\n");
  // 1001 images, d0000.img to d1000.img, are one more than the limit named in the message. A count
  // of 0 leaves README.TXT as the sole member.
  ASSERT_TRUE(fat_test::run("python3 " + fat_test::q(path("make.py")) + " " +
                            fat_test::q(path("many.zip")) + " 1001"));
  ASSERT_TRUE(fat_test::run("python3 " + fat_test::q(path("make.py")) + " " +
                            fat_test::q(path("none.zip")) + " 0"));
  EXPECT_EQ(askDrive(path("many.zip")),
            "DRVO_Q names " + path("many.zip") +
                ": the packed file is refused: it holds more than 1000 disk images");
  EXPECT_EQ(askDrive(path("none.zip")),
            "DRVO_Q names " + path("none.zip") + ": the packed file holds no disk image");
}

TEST_F(MappingTroubleTest, AFormattedImageIsReadable) {
  if (!fat_test::haveTools()) GTEST_SKIP() << "mtools or dosfstools missing";
  ASSERT_TRUE(fat_test::run("mkfs.fat -C " + fat_test::q(path("good.img")) + " 360"));
  // An image of 360 blocks of 1024 bytes is tried through the platform and then directly, where an
  // empty string means that nothing stands in the way.
  EXPECT_EQ(askDrive(path("good.img")), "readable");
  EXPECT_EQ(MediaDriveMapper(host::makePosixMediaHost()).whyUnreadable(path("good.img")), "");
}

TEST_F(MappingTroubleTest, APackedFileSaysWhatItHolds) {
  if (std::system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "zip missing";
  const std::string work = fat_test::q(dir_.path());
  ASSERT_TRUE(fat_test::run("cd " + work + " && zip -q texts.zip notes.txt"));
  // Both archives hold the same text. The .IMG name alone makes the second one count as an image,
  // so the complaint moves from the archive to the image inside it.
  ASSERT_TRUE(
      fat_test::run("cd " + work + " && cp notes.txt NOTES.IMG && zip -q one.zip NOTES.IMG"));
  EXPECT_EQ(askDrive(path("texts.zip")),
            "DRVO_Q names " + path("texts.zip") + ": the packed file holds no disk image");
  EXPECT_EQ(askDrive(path("one.zip")),
            "DRVO_Q names " + path("one.zip") + ": its image NOTES.IMG holds no FAT file system");
}

TEST(MappingTrouble, AnUnsetVariableSaysWhatToSet) {
  MediaDriveMapper mapper(host::makePosixMediaHost());
  EXPECT_EQ(mapper.trouble('Q', std::nullopt),
            "DRVO_Q is not set: set it to a directory or disk image, e.g. "
            "DRVO_Q=/path/to/disk.img");
  // The path is UTF-8 on the host but shown in code page 437: the bytes C3 A9 become the single
  // byte 82, and the control byte 01 becomes "?".
  EXPECT_EQ(mapper.trouble('Q', std::string("/nowhere/caf\xc3\xa9\x01.img")),
            "DRVO_Q names /nowhere/caf\x82?.img: no such file or directory");
}

}  // namespace
}  // namespace drives
