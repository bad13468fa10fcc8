// A drive behind a letter keeps every read and write inside its directory,
// also while someone swaps its subdirectories for links, and never writes
// through a link or a second name planted where it writes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "drives/drive_mapping.h"
#include "host/directory_handle.h"
#include "host/entry_moves.h"
#include "host/host_directory_drive.h"
#include "host/posix_platform.h"
#include "support/temp_dir.h"

namespace drives {

using namespace platform;
namespace {

namespace fs = std::filesystem;

/// A mapped drive Q: at base/disk, with base/outside beside it.
class ConfinementTest : public ::testing::Test {
 protected:
  // The drive mapping comes from the environment, so DRVO_Q is set here, before a test makes its
  // platform. The fatal assertion ends SetUp early when there is no temporary directory, so no
  // directory is created from an empty base path.
  void SetUp() override {
    ASSERT_FALSE(base_.path().empty());
    root_ = base_ / "disk";
    outside_ = base_ / "outside";
    fs::create_directory(root_);
    fs::create_directory(outside_);
    setenv("DRVO_Q", root_.c_str(), 1);
  }
  void TearDown() override { unsetenv("DRVO_Q"); }
  // The temporary stream is flushed and closed at the end of the statement, so the content is on
  // disk before the drive under test looks at it.
  static void put(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  static std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A null file reads as "", the same as an empty one. Tests use this to treat a refused open as
  // "nothing was read".
  static std::string readAll(std::unique_ptr<File> f) {
    std::string out;
    for (int c; f && (c = f->getByte()) >= 0;) out += static_cast<char>(c);
    return out;
  }
  // Closes the file even when the write failed, and reports success only if both went well. A null
  // file counts as a failed write, so a refused open and a failed write look alike to the caller.
  static bool writeAll(std::unique_ptr<File> f, const std::string& text) {
    if (!f) return false;
    bool ok = f->writeBytes(text.data(), text.size());
    return f->close() && ok;
  }
  testing_support::TempDir base_{"dravento-confine-"};
  std::string root_, outside_;
};

/// Swaps two entries of a directory again and again until told to stop.
class Swapper {
 public:
  Swapper(std::string a, std::string b) : a_(std::move(a)), b_(std::move(b)) {
    // The thread starts in the constructor body, when the names, the flag and the counter it uses
    // are already initialised.
    thread_ = std::thread([this] {
      while (!stop_.load()) {
        // The exchange is atomic, so both names exist at every moment. In the fallback below there
        // are short gaps in which one of them is missing, and a drive access may then simply fail.
        if (renameat2(AT_FDCWD, a_.c_str(), AT_FDCWD, b_.c_str(), RENAME_EXCHANGE) != 0) {
          // No atomic exchange on this file system: move them round by hand.
          std::string aside = a_ + ".aside";
          ::rename(a_.c_str(), aside.c_str());
          ::rename(b_.c_str(), a_.c_str());
          ::rename(aside.c_str(), b_.c_str());
        }
        ++swaps_;
      }
    });
  }
  ~Swapper() { stop(); }
  // May be called more than once: after the first join the thread is no longer joinable, so the
  // destructor's call does nothing further. The join also means that no swap happens after this
  // returns.
  void stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
  }
  long swaps() const { return swaps_.load(); }

 private:
  std::string a_, b_;
  std::atomic<bool> stop_{false};
  std::atomic<long> swaps_{0};
  std::thread thread_;
};

/// The swap loop, once with openat2 and once with the plain openat that
/// kernels without it get.
class SwapTest : public ConfinementTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The openat2 choice is set through a free function and outlives the test object, so it is put
  // back to true for the tests that follow.
  void TearDown() override {
    host::useOpenat2(true);
    ConfinementTest::TearDown();
  }
};

TEST_P(SwapTest, SwappingASubdirectoryForALinkNeverLetsAnAccessOut) {
  host::useOpenat2(GetParam());
  // Names inside and outside match on purpose, with different contents. An access that follows the
  // link therefore succeeds and shows itself by what it reads or changes, instead of failing on a
  // missing file.
  fs::create_directory(root_ + "/sub");
  put(root_ + "/sub/f.txt", "inside");
  put(root_ + "/sub/keep.txt", "kept");
  put(outside_ + "/f.txt", "OUTSIDE");
  put(outside_ + "/keep.txt", "outside kept");
  put(outside_ + "/secret.txt", "listed only outside");
  // The link starts under the name "swap". The Swapper exchanges it with "sub", so the path Q:\sub
  // is at one moment the real directory and at the next a link to the outside one.
  fs::create_directory_symlink(outside_, root_ + "/swap");
  auto os = host::makePosixPlatform(makeDriveMapper());

  constexpr int kTries = 3000;
  int reads = 0, escapes = 0;
  {
    Swapper swapper(root_ + "/sub", root_ + "/swap");
    for (int i = 0; i < kTries; ++i) {
      // Three outcomes are told apart: "inside" is a proper read, "" is an open refused or missed
      // during a swap and is allowed, and anything else came from outside.
      std::string got = readAll(os->open("Q:\\sub\\f.txt", OpenMode::Read));
      if (got == "inside") ++reads;
      if (!got.empty() && got != "inside") ++escapes;
      if (writeAll(os->open("Q:\\sub\\new.txt", OpenMode::Write), "new")) {
        os->removeFile("Q:\\sub\\new.txt");
      }
      if (auto made = os->createFile("Q:\\sub\\made.txt")) {
        made->close();
        os->removeFile("Q:\\sub\\made.txt");
      }
      // The name is moved back so that the next round finds keep.txt again. A rename that got out
      // would show in the outside directory as a moved.txt or as a missing keep.txt.
      if (os->renameFile("Q:\\sub\\keep.txt", "Q:\\sub\\moved.txt")) {
        os->renameFile("Q:\\sub\\moved.txt", "Q:\\sub\\keep.txt");
      }
      // Neither nothere.txt nor gone.txt is ever created, so the results of these two calls are
      // ignored. They matter only for what they might do to the keep.txt outside.
      os->replaceFile("Q:\\sub\\nothere.txt", "Q:\\sub\\keep.txt");
      os->removeFile("Q:\\sub\\gone.txt");
      if (auto search = os->findFirst("Q:\\sub\\*.*", 0)) {
        for (FoundEntry e; search->next(e);) {
          // secret.txt exists only outside, so finding it in a listing proves that the search read
          // the wrong directory. The drive lists host names in upper case, hence the spelling.
          if (std::string(e.name) == "SECRET.TXT") ++escapes;
        }
      }
      // Looks at the outside directory by its host path, not through the drive, so the swapping
      // has no influence on this check.
      if (fs::exists(outside_ + "/new.txt") || fs::exists(outside_ + "/made.txt") ||
          fs::exists(outside_ + "/moved.txt") || !fs::exists(outside_ + "/keep.txt")) {
        ++escapes;
        // Restores the outside directory after an escape, so that one escape is not counted again
        // in each later round.
        fs::remove(outside_ + "/new.txt");
        fs::remove(outside_ + "/made.txt");
        if (fs::exists(outside_ + "/moved.txt"))
          fs::rename(outside_ + "/moved.txt", outside_ + "/keep.txt");
      }
    }
    // Stopped before the counter is read. At least one completed round is required, as otherwise
    // the accesses would have run against a directory that never changed.
    swapper.stop();
    EXPECT_GT(swapper.swaps(), 0);
  }
  EXPECT_EQ(escapes, 0);
  EXPECT_GT(reads, 0);  // the drive still works between the swaps
  EXPECT_EQ(contents(outside_ + "/f.txt"), "OUTSIDE");
  EXPECT_EQ(contents(outside_ + "/keep.txt"), "outside kept");
}

TEST_F(ConfinementTest, NothingIsWrittenThroughAPlantedLinkOrSecondName) {
  // What holds a name the drive writes, planted by someone who may write
  // the mapped directory but not the file outside it. (Names are relative:
  // the working directory takes a name from "\\" as a host path.)
  struct Case {
    const char* what;
    std::function<void(const std::string& disk, const std::string& outside)> plant;
    std::function<bool(host::HostDirectoryDrive&)> write;
    // The expected result of the write. The label cases must succeed in spite of the planted name,
    // the others must be refused; in both the victim outside has to stay as it was.
    bool succeeds;
  } cases[] = {
      {"a second name of a file outside at the label's scratch name",
       [](const std::string& d, const std::string& o) {
         // A hard link is the same file as the victim, not a link that an open could decline to
         // follow. Truncating or writing whatever lies at the scratch name would change the victim
         // directly.
         fs::create_hard_link(o + "/victim", d + "/.dravento-label.new");
       },
       [](host::HostDirectoryDrive& drive) { return drive.createVolumeLabel("WORK"); }, true},
      {"a link at the label's scratch name",
       [](const std::string& d, const std::string& o) {
         fs::create_symlink(o + "/victim", d + "/.dravento-label.new");
       },
       [](host::HostDirectoryDrive& drive) { return drive.createVolumeLabel("WORK"); }, true},
      {"a link as the label file",
       [](const std::string& d, const std::string& o) {
         fs::create_symlink(o + "/victim", d + "/.dravento-label");
       },
       [](host::HostDirectoryDrive& drive) { return drive.createVolumeLabel("WORK"); }, true},
      {"a link at a listing's name",
       [](const std::string& d, const std::string& o) {
         fs::create_symlink(o + "/victim", d + "/LIST.TXT");
       },
       [](host::HostDirectoryDrive& drive) {
         return writeAll(drive.open("LIST.TXT", OpenMode::Write), "listing");
       },
       false},
      {"a link at a name appended to",
       [](const std::string& d, const std::string& o) {
         fs::create_symlink(o + "/victim", d + "/LIST.TXT");
       },
       [](host::HostDirectoryDrive& drive) {
         return writeAll(drive.open("LIST.TXT", OpenMode::Append), "listing");
       },
       false},
      {"a second name of a file outside at a listing's name",
       [](const std::string& d, const std::string& o) {
         // To an open this is an ordinary regular file, so refusing symbolic links alone would not
         // stop the write.
         fs::create_hard_link(o + "/victim", d + "/LIST.TXT");
       },
       [](host::HostDirectoryDrive& drive) {
         return writeAll(drive.open("LIST.TXT", OpenMode::Write), "listing");
       },
       false},
      {"a second name of a file outside at a name appended to",
       [](const std::string& d, const std::string& o) {
         fs::create_hard_link(o + "/victim", d + "/LIST.TXT");
       },
       [](host::HostDirectoryDrive& drive) {
         return writeAll(drive.open("LIST.TXT", OpenMode::Append), "listing");
       },
       false},
      {"a dangling link at a new file's name",
       [](const std::string& d, const std::string& o) {
         // The target does not exist. A create that follows the link would make "made" outside,
         // which the loop below checks for after each case.
         fs::create_symlink(o + "/made", d + "/NEW.TXT");
       },
       [](host::HostDirectoryDrive& drive) { return writeAll(drive.createFile("NEW.TXT"), "new"); },
       false},
      {"a link at a name linked to",
       [](const std::string& d, const std::string& o) {
         // The source is really there, so a false result comes from the taken target name and not
         // from a missing source. The rename case below does the same.
         put(d + "/CAT.DIR", "catalogue");
         fs::create_symlink(o + "/made", d + "/CAT.BAK");
       },
       [](host::HostDirectoryDrive& drive) { return drive.linkFile("CAT.DIR", "CAT.BAK"); }, false},
      {"a link at a name renamed to",
       [](const std::string& d, const std::string& o) {
         put(d + "/CAT.DIR", "catalogue");
         fs::create_symlink(o + "/made", d + "/CAT.BAK");
       },
       [](host::HostDirectoryDrive& drive) { return drive.renameFile("CAT.DIR", "CAT.BAK"); },
       false},
  };
  // Runs each case against a confined drive and an unconfined one; failures of the second are
  // marked "(working directory)".
  for (bool confined : {true, false}) {
    for (const Case& c : cases) {
      // Both directories are built anew for each case, so no planted name carries over. remove_all
      // deletes a symbolic link itself and leaves its target alone.
      fs::remove_all(root_);
      fs::remove_all(outside_);
      fs::create_directory(root_);
      fs::create_directory(outside_);
      put(outside_ + "/victim", "victim");
      c.plant(root_, outside_);
      // The drive is made after the planting, so it meets the names already in place.
      host::HostDirectoryDrive drive(root_, confined);
      EXPECT_EQ(c.write(drive), c.succeeds) << c.what << (confined ? "" : " (working directory)");
      EXPECT_EQ(contents(outside_ + "/victim"), "victim") << c.what;
      EXPECT_FALSE(fs::exists(outside_ + "/made")) << c.what;
    }
  }
  // The label written past the planted names is the drive's own.
  fs::remove_all(root_);
  fs::create_directory(root_);
  host::HostDirectoryDrive drive(root_, true);
  // The victim is still there from the last case of the loop, and this link raises its count to 2.
  // The count of 1 at the end shows that the planted name was removed, not renamed into place as
  // the label file.
  fs::create_hard_link(outside_ + "/victim", root_ + "/.dravento-label.new");
  ASSERT_TRUE(drive.createVolumeLabel("WORK"));
  // Labels come back padded with spaces to 11 characters: "WORK" and seven spaces.
  EXPECT_EQ(drive.findVolumeLabel(), std::optional<std::string>("WORK       "));
  EXPECT_FALSE(fs::exists(root_ + "/.dravento-label.new"));
  EXPECT_EQ(fs::hard_link_count(outside_ + "/victim"), 1u);
}

TEST_F(ConfinementTest, EveryKindOfEntryTakesAName) {
  put(root_ + "/file", "f");
  fs::create_directory(root_ + "/dir");
  // Its target is missing, so an existence check that follows links would call the name free.
  fs::create_symlink(outside_ + "/none", root_ + "/dangling");
  ASSERT_EQ(mkfifo((root_ + "/pipe").c_str(), 0644), 0);
  put(root_ + "/.dravento-label", "WORK\n");
  host::HostDirectoryDrive drive(root_, true);
  // "\FILE" and "\file" both find the host's "file", as names match without regard to case. The
  // last name has no entry on the host at all and is still reported as taken: the drive keeps its
  // label's scratch name to itself.
  for (const char* name : {"\\FILE", "\\file", "\\DIR", "\\dangling", "\\pipe", "\\.dravento-label",
                           "\\.dravento-label.new"}) {
    EXPECT_TRUE(drive.nameTaken(name)) << name;
    EXPECT_EQ(drive.createFile(name), nullptr) << name;
  }
  EXPECT_FALSE(drive.nameTaken("\\FREE"));
  // A name in a missing directory is not taken either, so false does not promise that the file can
  // be created.
  EXPECT_FALSE(drive.nameTaken("\\NODIR\\FREE"));
  auto made = drive.createFile("\\FREE");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(writeAll(std::move(made), "free"));
  EXPECT_EQ(contents(root_ + "/FREE"), "free");
  EXPECT_TRUE(drive.syncDirectory("\\FREE"));
  EXPECT_FALSE(fs::exists(outside_ + "/none"));
}

// The mapped directory is opened once, when the letter is first used, and
// again only when DRVO_Q names something else: swapping the path for a link
// to a directory outside between two uses, or at a disk reset, never takes
// a read or a write there.
TEST_F(ConfinementTest, TheMappedRootIsOpenedOnceAndKeptUntilTheMappingChanges) {
  put(root_ + "/A.TXT", "inside");
  put(outside_ + "/A.TXT", "outside");
  auto os = host::makePosixPlatform(makeDriveMapper());
  EXPECT_EQ(readAll(os->open("Q:\\A.TXT", OpenMode::Read)), "inside");
  // A directory that is held open stays the same directory when it is renamed, so the drive should
  // go on working in "moved" while its old path now leads outside.
  fs::rename(root_, base_ / "moved");
  fs::create_directory_symlink(outside_, root_);
  // Two rounds, so that the read and the disk space query are tried both before and after a reset
  // with the mapping unchanged.
  for (int reset = 0; reset < 2; ++reset) {
    EXPECT_EQ(readAll(os->open("Q:\\A.TXT", OpenMode::Read)), "inside");
    EXPECT_TRUE(os->diskSpace('Q').status.ok());
    os->resetDisks();
  }
  EXPECT_TRUE(os->createVolumeLabel('Q', "WORK"));
  EXPECT_TRUE(writeAll(os->open("Q:\\LIST.TXT", OpenMode::Write), "listing"));
  EXPECT_EQ(contents(base_ / "moved/LIST.TXT"), "listing");
  EXPECT_TRUE(fs::exists(base_ / "moved/.dravento-label"));
  // With the count of one on the next line, this shows that neither the label nor the listing was
  // added outside.
  EXPECT_EQ(fs::directory_iterator(outside_)->path().filename(), "A.TXT");
  EXPECT_EQ(std::distance(fs::directory_iterator(outside_), fs::directory_iterator()), 1);
  // A changed mapping is opened afresh.
  setenv("DRVO_Q", outside_.c_str(), 1);
  os->resetDisks();
  EXPECT_EQ(readAll(os->open("Q:\\A.TXT", OpenMode::Read)), "outside");
}

TEST_F(ConfinementTest, ALinkIsASecondNameOrWhereThereAreNoneACopy) {
  put(root_ + "/CAT.DIR", "catalogue");
  host::HostDirectoryDrive drive(root_, true);
  ASSERT_TRUE(drive.linkFile("\\CAT.DIR", "\\CAT.BAK"));
  // Two names on one file: the link was made as a hard link, not as a copy.
  EXPECT_EQ(fs::hard_link_count(root_ + "/CAT.DIR"), 2u);
  EXPECT_FALSE(drive.linkFile("\\CAT.DIR", "\\CAT.BAK"));  // never over a name
  EXPECT_FALSE(drive.linkFile("\\MISSING", "\\OTHER"));

  // Between two file systems there are no links: the second name is a copy.
  testing_support::TempDir shm("dravento-copy-", "/dev/shm");
  if (shm.path().empty()) GTEST_SKIP() << "no /dev/shm";
  const std::string& other = shm.path();
  struct stat a {
  }, b{};
  stat(root_.c_str(), &a);
  stat(other.c_str(), &b);
  // On one file system a hard link would succeed and the copying would go untested, so the rest is
  // skipped.
  if (a.st_dev == b.st_dev) GTEST_SKIP() << "/dev/shm is on the same file system";
  host::DirectoryHandle from = host::DirectoryHandle::openPath(root_);
  host::DirectoryHandle to = host::DirectoryHandle::openPath(other);
  EXPECT_TRUE(host::linkOrCopy(from.fd(), "CAT.DIR", to.fd(), "CAT.BAK", host::Reach::Beneath));
  EXPECT_EQ(contents(other + "/CAT.BAK"), "catalogue");
  // A count of 1 shows that the new name is a file of its own. Linking onto it a second time must
  // then fail, as the copy may not replace a taken name either.
  EXPECT_EQ(fs::hard_link_count(other + "/CAT.BAK"), 1u);
  EXPECT_FALSE(host::linkOrCopy(from.fd(), "CAT.DIR", to.fd(), "CAT.BAK", host::Reach::Beneath));
  EXPECT_TRUE(host::renameNoReplace(to.fd(), "CAT.BAK", to.fd(), "CAT.OLD"));
  // CAT.BAK was free again after the rename above. Taking it anew lets the next rename meet an
  // existing target, which must keep its content.
  put(other + "/CAT.BAK", "taken");
  EXPECT_FALSE(host::renameNoReplace(to.fd(), "CAT.OLD", to.fd(), "CAT.BAK"));
  EXPECT_EQ(contents(other + "/CAT.BAK"), "taken");
  fs::remove_all(other);
}

// The parameter goes to host::useOpenat2, and the name function makes the two runs show up as
// "openat2" and "openat".
INSTANTIATE_TEST_SUITE_P(Resolution, SwapTest, ::testing::Values(true, false),
                         [](const auto& test_info) {
                           return test_info.param ? "openat2" : "openat";
                         });

}  // namespace
}  // namespace drives
