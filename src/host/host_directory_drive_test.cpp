#include "host/host_directory_drive.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/dos_alias.h"
#include "support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

/// A temporary host directory, removed at the end of the test.
class HostDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    ASSERT_FALSE(base_.path().empty());
    root_ = base_ / "disk";
    fs::create_directory(root_);
  }

  std::string host(const std::string& relative) const { return root_ + "/" + relative; }

  void file(const std::string& relative, const std::string& content, std::time_t mtime = 0) {
    std::ofstream(host(relative), std::ios::binary) << content;
    if (mtime) {
      timespec times[2] = {{mtime, 0}, {mtime, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, host(relative).c_str(), times, 0), 0);
    }
  }

  static std::vector<platform::FoundEntry> all(std::unique_ptr<platform::DirectorySearch> search) {
    std::vector<platform::FoundEntry> out;
    platform::FoundEntry e;
    while (search && search->next(e)) out.push_back(e);
    return out;
  }
  static std::vector<std::string> names(const std::vector<platform::FoundEntry>& entries) {
    std::vector<std::string> out;
    for (const platform::FoundEntry& e : entries) out.push_back(e.name);
    return out;
  }
  static std::string readAll(std::unique_ptr<platform::File> f) {
    std::string out;
    for (int c; f && (c = f->getByte()) >= 0;) out += static_cast<char>(c);
    return out;
  }

  testing_support::TempDir base_{"dravento-drive-"};
  std::string root_;
};

// 1987-01-06 12:34:56 UTC
constexpr std::time_t kJan1987 = 536934896;

TEST_F(HostDirectoryTest, SearchGivesDosEntriesInHostNameOrder) {
  file("b.txt", "bbb", kJan1987);
  file("A.TXT", "");
  file("Long File Name.text", "long");
  file("readme", "");
  file(".hidden", "");
  file("ro.dat", "");
  fs::permissions(host("ro.dat"), fs::perms::owner_read);
  fs::create_directory(host("sub"));
  file(HostDirectoryDrive::kLabelFile, "WORK\n");
  fs::create_symlink(host("b.txt"), host("link"));
  ASSERT_EQ(mkfifo(host("pipe").c_str(), 0644), 0);
  HostDirectoryDrive drive(root_, true);

  // Attribute 0: plain files only; links, special files and the label file
  // never appear.
  auto plain = all(drive.findFirst("\\*.*", 0));
  EXPECT_EQ(names(plain),
            (std::vector<std::string>{"A.TXT", "LONGFI~1.TEX", "B.TXT", "README", "RO.DAT"}));
  ASSERT_EQ(plain.size(), 5u);
  EXPECT_EQ(plain[0].attributes, platform::kArchive);
  EXPECT_EQ(plain[2].size, 3u);
  EXPECT_EQ(plain[2].date, (7 << 9) | (1 << 5) | 6);
  EXPECT_EQ(plain[2].time, (12 << 11) | (34 << 5) | 28);
  EXPECT_EQ(plain[4].attributes, platform::kArchive | platform::kReadOnly);

  // Hidden and directory entries when asked for; no "." and ".." in the root.
  auto every =
      all(drive.findFirst("\\*.*", platform::kDirectory | platform::kHidden | platform::kSystem));
  EXPECT_EQ(names(every), (std::vector<std::string>{"HIDDEN~1", "A.TXT", "LONGFI~1.TEX", "B.TXT",
                                                    "README", "RO.DAT", "SUB"}));
  EXPECT_EQ(every.front().attributes, platform::kArchive | platform::kHidden);
  EXPECT_EQ(every.back().attributes, platform::kDirectory);

  // Masks, and the same search through forward slashes.
  EXPECT_EQ(names(all(drive.findFirst("/*.TXT", 0))), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(names(all(drive.findFirst("\\R*.*", 0))),
            (std::vector<std::string>{"README", "RO.DAT"}));
  EXPECT_EQ(drive.findFirst("\\*.ZIP", 0), nullptr);

  // What a mask takes comes with all it says, as in a search of everything.
  auto taken = all(drive.findFirst("\\?.TXT", 0));
  ASSERT_EQ(names(taken), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(taken[1].size, plain[2].size);
  EXPECT_EQ(taken[1].date, plain[2].date);
  EXPECT_EQ(taken[1].time, plain[2].time);
  auto readOnly = all(drive.findFirst("\\RO.*", 0));
  ASSERT_EQ(readOnly.size(), 1u);
  EXPECT_EQ(readOnly[0].attributes, plain[4].attributes);
  auto alias = all(drive.findFirst("\\LONG*.*", 0));
  ASSERT_EQ(names(alias), (std::vector<std::string>{"LONGFI~1.TEX"}));
  EXPECT_EQ(alias[0].size, 4u);
  auto hidden = all(drive.findFirst("\\HIDDEN~1", platform::kHidden));
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_EQ(hidden[0].attributes, platform::kArchive | platform::kHidden);
  EXPECT_EQ(drive.findFirst("\\PIPE", platform::kHidden | platform::kSystem), nullptr);
}

TEST_F(HostDirectoryTest, SubdirectoryHasDotEntries) {
  fs::create_directory(host("Empty"));
  fs::create_directory(host("util"));
  file("util/x.arc", "xx");
  HostDirectoryDrive drive(root_, true);
  EXPECT_EQ(names(all(drive.findFirst("\\EMPTY\\*.*", platform::kDirectory))),
            (std::vector<std::string>{".", ".."}));
  EXPECT_EQ(drive.findFirst("\\EMPTY\\*.*", 0), nullptr);
  auto util = all(drive.findFirst("\\UTIL\\*.*", platform::kDirectory));
  EXPECT_EQ(names(util), (std::vector<std::string>{".", "..", "X.ARC"}));
  EXPECT_EQ(util[0].attributes, platform::kDirectory);
  EXPECT_EQ(drive.findFirst("\\NOWHERE\\*.*", platform::kDirectory), nullptr);
}

TEST_F(HostDirectoryTest, DatesAreClampedAndSizesCapped) {
  file("old", "", 86400);            // 1970
  file("future", "", 4354819200LL);  // 2108
  int fd = ::open(host("big").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 5'000'000'000LL), 0);
  ::close(fd);
  HostDirectoryDrive drive(root_, true);
  auto e = all(drive.findFirst("\\*.*", 0));
  ASSERT_EQ(names(e), (std::vector<std::string>{"BIG", "FUTURE", "OLD"}));
  EXPECT_EQ(e[0].size, 0xFFFFFFFFu);
  EXPECT_EQ(e[1].date, (127 << 9) | (12 << 5) | 31);
  EXPECT_EQ(e[1].time, (23 << 11) | (59 << 5) | 29);
  EXPECT_EQ(e[2].date, 0x0021);
  EXPECT_EQ(e[2].time, 0);
}

TEST_F(HostDirectoryTest, PathsResolveCaseInsensitivelyAndThroughAliases) {
  fs::create_directory(host("Sub"));
  file("Sub/Some Long Name.txt", "long one");
  file("b.txt", "old");
  HostDirectoryDrive drive(root_, true);
  EXPECT_EQ(readAll(drive.open("\\SUB\\SOMELO~1.TXT", platform::OpenMode::Read)), "long one");
  EXPECT_EQ(readAll(drive.open("sub/some long name.TXT", platform::OpenMode::Read)), "long one");
  EXPECT_TRUE(drive.fileExists("\\B.TXT"));
  EXPECT_FALSE(drive.fileExists("\\SUB"));
  EXPECT_EQ(drive.open("\\MISSING.TXT", platform::OpenMode::Read), nullptr);

  // An existing entry wins; a new file gets the name as given.
  auto out = drive.open("\\B.TXT", platform::OpenMode::Write);
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(out->writeBytes("new", 3));
  ASSERT_TRUE(out->close());
  auto made = drive.open("\\sub\\New.Dat", platform::OpenMode::Append);
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->close());
  EXPECT_FALSE(fs::exists(host("B.TXT")));
  EXPECT_EQ(readAll(drive.open("\\b.txt", platform::OpenMode::Read)), "new");
  EXPECT_TRUE(fs::exists(host("Sub/New.Dat")));
  EXPECT_EQ(names(all(drive.findFirst("\\SUB\\N*.*", 0))), (std::vector<std::string>{"NEW.DAT"}));
}

TEST_F(HostDirectoryTest, PathsNeverLeaveTheDrive) {
  file("inside", "in");
  fs::create_directory(host("sub"));
  fs::create_directory(base_ / "outside");
  std::ofstream(base_ / "outside/secret") << "secret";
  fs::create_directory_symlink(base_ / "outside", host("away"));
  fs::create_symlink(base_ / "outside/secret", host("link"));
  HostDirectoryDrive drive(root_, true);
  EXPECT_EQ(drive.open("\\..\\outside\\secret", platform::OpenMode::Read), nullptr);
  EXPECT_EQ(drive.open("\\SUB\\..\\..\\OUTSIDE\\SECRET", platform::OpenMode::Read), nullptr);
  EXPECT_EQ(drive.open("\\..\\made", platform::OpenMode::Write), nullptr);
  EXPECT_EQ(drive.open("\\AWAY\\SECRET", platform::OpenMode::Read), nullptr);
  EXPECT_EQ(drive.open("\\LINK", platform::OpenMode::Read), nullptr);
  EXPECT_EQ(drive.open("\\link", platform::OpenMode::Write), nullptr);  // never through the link
  EXPECT_EQ(
      drive.open("\\" + std::string(HostDirectoryDrive::kLabelFile), platform::OpenMode::Write),
      nullptr);
  EXPECT_EQ(drive.findFirst("\\SUB\\..\\..\\*.*", 0), nullptr);
  EXPECT_EQ(readAll(drive.open("\\SUB\\..\\INSIDE", platform::OpenMode::Read)), "in");
  EXPECT_FALSE(fs::exists(base_ / "made"));
  EXPECT_EQ(std::ifstream(base_ / "outside/secret").get(), 's');
}

TEST_F(HostDirectoryTest, ExactHostNamesMeanWhatAListingShows) {
  fs::create_directory(host("sub"));
  file("sub/inner.txt", "inner");
  file("ABC", "upper");
  file("abc", "lower");
  file(HostDirectoryDrive::kLabelFile, "WORK\n");
  fs::create_directory(base_ / "outside");
  std::ofstream(base_ / "outside/secret") << "secret";
  fs::create_directory_symlink(base_ / "outside", host("away"));
  fs::create_symlink(base_ / "outside/secret", host("link"));
  ASSERT_EQ(mkfifo(host("pipe").c_str(), 0644), 0);
  HostDirectoryDrive drive(root_, true);
  struct Case {
    std::string path;
    std::string content;  // empty: must not open
  };
  const Case cases[] = {
      {"\\sub\\inner.txt", "inner"},
      {"\\abc", "lower"},  // the exact host name before an earlier DOS name
      {"\\ABC", "upper"},
      {"\\Abc", "upper"},  // no exact name: the first DOS name
      {"\\ABC~1", "lower"},
      {"\\away\\secret", ""},
      {"\\sub\\..\\away\\secret", ""},
      {"\\link", ""},
      {"\\pipe", ""},
      {"\\" + std::string(HostDirectoryDrive::kLabelFile), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readAll(drive.open(c.path, platform::OpenMode::Read)), c.content) << c.path;
  }
  EXPECT_EQ(drive.findFirst("\\away\\*.*", 0), nullptr);
  EXPECT_FALSE(drive.fileExists("\\sub"));
}

TEST_F(HostDirectoryTest, ChangesBehindTheDriveAreSeen) {
  // Directories that last changed long ago: what was read of them is kept.
  fs::create_directory(host("docs"));
  fs::create_directory(host("docs/sub"));
  file("docs/sub/f.txt", "first");
  auto age = [&](const std::string& relative) {
    timespec times[2] = {{kJan1987, 0}, {kJan1987, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, host(relative).c_str(), times, 0), 0);
  };
  age("docs");
  age(".");
  HostDirectoryDrive drive(root_, true);
  EXPECT_EQ(readAll(drive.open("\\DOCS\\SUB\\F.TXT", platform::OpenMode::Read)), "first");

  // A new "Sub" takes the plain name SUB ("sub" becomes SUB~1); the
  // directory keeps its old time, yet the change is seen.
  fs::create_directory(host("docs/Sub"));
  file("docs/Sub/f.txt", "second");
  age("docs");
  EXPECT_EQ(readAll(drive.open("\\DOCS\\SUB\\F.TXT", platform::OpenMode::Read)), "second");
  EXPECT_EQ(readAll(drive.open("\\DOCS\\SUB~1\\F.TXT", platform::OpenMode::Read)), "first");

  // Renamed away: the old name no longer resolves, the new one does.
  fs::rename(host("docs/Sub"), host("docs/moved"));
  EXPECT_EQ(readAll(drive.open("\\DOCS\\SUB\\F.TXT", platform::OpenMode::Read)), "first");
  EXPECT_EQ(readAll(drive.open("\\DOCS\\MOVED\\F.TXT", platform::OpenMode::Read)), "second");
  EXPECT_EQ(drive.open("\\DOCS\\SUB~1\\F.TXT", platform::OpenMode::Read), nullptr);

  // Through the drive itself, and after a disk reset.
  EXPECT_TRUE(drive.renameFile("\\DOCS\\MOVED\\F.TXT", "\\DOCS\\MOVED\\G.TXT"));
  EXPECT_EQ(names(all(drive.findFirst("\\DOCS\\MOVED\\*.*", 0))),
            (std::vector<std::string>{"G.TXT"}));
  drive.reset();
  EXPECT_EQ(readAll(drive.open("\\docs\\moved\\g.txt", platform::OpenMode::Read)), "second");
}

TEST_F(HostDirectoryTest, TheNextSearchOfADirectoryTakesTheSamePass) {
  file("a.txt", "one");
  fs::create_directory(host("sub"));
  file("sub/b.txt", "two");
  auto age = [&](const std::string& relative) {
    timespec times[2] = {{kJan1987, 0}, {kJan1987, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, host(relative).c_str(), times, 0), 0);
  };
  auto sizes = [](const std::vector<platform::FoundEntry>& entries) {
    std::vector<std::string> out;
    for (const platform::FoundEntry& e : entries)
      out.push_back(std::string(e.name) + "=" + std::to_string(e.size));
    return out;
  };
  age(".");
  age("sub");
  HostDirectoryDrive drive(root_, true);
  using Seen = std::vector<std::string>;

  // The file search and then the subdirectory search of a directory that
  // stands as it was: both show the one reading, attributes and all,
  // though a file grew in between (which leaves its directory unchanged).
  EXPECT_EQ(sizes(all(drive.findFirst("\\*.*", 0))), (Seen{"A.TXT=3"}));
  file("a.txt", "three");
  EXPECT_EQ(sizes(all(drive.findFirst("\\*.*", platform::kDirectory))), (Seen{"A.TXT=3", "SUB=0"}));
  // It serves once: the search after reads the directory again.
  EXPECT_EQ(sizes(all(drive.findFirst("\\*.*", platform::kDirectory))), (Seen{"A.TXT=5", "SUB=0"}));

  // Below the root too, "." and ".." as ever; another directory between
  // the two searches, or a change to the directory itself, reads afresh.
  EXPECT_EQ(sizes(all(drive.findFirst("\\SUB\\*.*", 0))), (Seen{"B.TXT=3"}));
  EXPECT_EQ(sizes(all(drive.findFirst("\\SUB\\*.*", platform::kDirectory))),
            (Seen{".=0", "..=0", "B.TXT=3"}));
  EXPECT_EQ(sizes(all(drive.findFirst("\\SUB\\*.*", 0))), (Seen{"B.TXT=3"}));
  file("sub/c.txt", "four");
  EXPECT_EQ(sizes(all(drive.findFirst("\\SUB\\*.*", 0))), (Seen{"B.TXT=3", "C.TXT=4"}));
  EXPECT_EQ(sizes(all(drive.findFirst("\\SUB\\*.*", 0))), (Seen{"B.TXT=3", "C.TXT=4"}));
  file("sub/b.txt", "grown");
  EXPECT_EQ(sizes(all(drive.findFirst("\\*.*", 0))), (Seen{"A.TXT=5"}));
  EXPECT_EQ(sizes(all(drive.findFirst("\\SUB\\*.*", 0))), (Seen{"B.TXT=5", "C.TXT=4"}));

  // A change made through the drive, and a disk reset, read afresh.
  age("sub");
  EXPECT_EQ(sizes(all(drive.findFirst("\\SUB\\*.*", 0))), (Seen{"B.TXT=5", "C.TXT=4"}));
  EXPECT_TRUE(drive.removeFile("\\SUB\\C.TXT"));
  age("sub");
  EXPECT_EQ(sizes(all(drive.findFirst("\\SUB\\*.*", 0))), (Seen{"B.TXT=5"}));
  file("sub/b.txt", "six ch");
  drive.reset();
  EXPECT_EQ(sizes(all(drive.findFirst("\\SUB\\*.*", 0))), (Seen{"B.TXT=6"}));

  // A directory that changed a moment ago may change again within its
  // file system's time step: each search reads it.
  file("new.txt", "1");
  EXPECT_EQ(sizes(all(drive.findFirst("\\N*.*", 0))), (Seen{"NEW.TXT=1"}));
  file("new.txt", "22");
  EXPECT_EQ(sizes(all(drive.findFirst("\\N*.*", 0))), (Seen{"NEW.TXT=2"}));
}

TEST_F(HostDirectoryTest, RenameRemoveAndReplace) {
  file("a.txt", "a");
  file("b.txt", "b");
  fs::create_directory(host("sub"));
  HostDirectoryDrive drive(root_, true);
  EXPECT_FALSE(drive.renameFile("\\A.TXT", "\\B.TXT"));  // the target exists
  EXPECT_TRUE(drive.renameFile("\\A.TXT", "\\SUB\\C.TXT"));
  EXPECT_TRUE(fs::exists(host("sub/C.TXT")));
  EXPECT_FALSE(drive.renameFile("\\MISSING", "\\D"));
  EXPECT_TRUE(drive.replaceFile("\\SUB\\C.TXT", "\\b.txt"));
  EXPECT_EQ(readAll(drive.open("\\B.TXT", platform::OpenMode::Read)), "a");
  EXPECT_FALSE(drive.replaceFile("\\B.TXT", "\\SUB"));  // never over a directory
  EXPECT_FALSE(drive.removeFile("\\SUB"));
  EXPECT_TRUE(drive.removeFile("\\b.TXT"));
  EXPECT_FALSE(drive.removeFile("\\b.TXT"));
}

// A file createFile made is held (locked) from its creation on, also after
// its close through its hold, and under a new name: removeUnheldFile, the
// clean-up of scratch files, passes it over until the hold ends, in this
// program or any other, and takes what no one holds. A file holdFile holds
// is passed over the same way.
TEST_F(HostDirectoryTest, HeldFilesArePassedOverByTheCleanUp) {
  HostDirectoryDrive d(root_, true);
  HostDirectoryDrive other(root_, true);  // another program's view of the disk
  std::unique_ptr<platform::File> made = d.createFile("\\~DRV0000.TMP");
  ASSERT_TRUE(made);
  ASSERT_TRUE(made->writeBytes("mine", 4));
  std::unique_ptr<platform::FileHold> hold = made->hold();
  ASSERT_TRUE(hold);
  EXPECT_TRUE(made->close());
  EXPECT_FALSE(other.removeUnheldFile("\\~DRV0000.TMP"));
  ASSERT_TRUE(d.renameFile("\\~DRV0000.TMP", "\\~DRV0001.TMP"));
  EXPECT_FALSE(other.removeUnheldFile("\\~DRV0001.TMP"));
  hold.reset();
  EXPECT_TRUE(other.removeUnheldFile("\\~DRV0001.TMP"));
  EXPECT_FALSE(fs::exists(host("~DRV0001.TMP")));

  file("OLD.BAK", "older");
  std::unique_ptr<platform::FileHold> held = d.holdFile("\\OLD.BAK");
  ASSERT_TRUE(held);
  EXPECT_FALSE(other.holdFile("\\OLD.BAK"));  // gives up after a moment
  EXPECT_FALSE(other.removeUnheldFile("\\OLD.BAK"));
  held.reset();
  EXPECT_TRUE(other.removeUnheldFile("\\OLD.BAK"));
  EXPECT_FALSE(d.holdFile("\\GONE.BAK"));
  fs::create_directory(host("~DRV0002.TMP"));
  EXPECT_FALSE(other.removeUnheldFile("\\~DRV0002.TMP"));
  EXPECT_TRUE(fs::is_directory(host("~DRV0002.TMP")));
}

TEST_F(HostDirectoryTest, VolumeLabelLivesInOneFile) {
  HostDirectoryDrive drive(root_, true);
  EXPECT_EQ(drive.findVolumeLabel(), std::nullopt);
  EXPECT_FALSE(drive.renameVolumeLabel("NONE"));
  EXPECT_TRUE(drive.createVolumeLabel("WORK"));
  EXPECT_EQ(drive.findVolumeLabel(), std::optional<std::string>("WORK       "));
  EXPECT_FALSE(drive.createVolumeLabel("AGAIN"));
  EXPECT_TRUE(drive.renameVolumeLabel("DATA DISK 1"));
  EXPECT_EQ(drive.findVolumeLabel(), std::optional<std::string>("DATA DISK 1"));
  // The label entry of a label search; never a file of the catalogue.
  EXPECT_EQ(names(all(drive.findFirst("\\*.*", platform::kVolumeLabel))),
            (std::vector<std::string>{"DATA DIS.K 1"}));
  EXPECT_EQ(drive.findFirst("\\*.*", platform::kDirectory | platform::kHidden | platform::kSystem),
            nullptr);

  // A root that may not be written is a write-protected disk.
  fs::permissions(root_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(drive.renameVolumeLabel("OTHER"));
  fs::remove(host(HostDirectoryDrive::kLabelFile));  // as root this still works
  if (!fs::exists(host(HostDirectoryDrive::kLabelFile))) {
    EXPECT_FALSE(drive.createVolumeLabel("OTHER"));
  }
}

// A hand-written label file: upper case as a DOS label, and made safe as
// any name read from a medium; the line end and what follows it go.
TEST_F(HostDirectoryTest, ALabelFileIsUpperCasedAndMadeSafe) {
  struct Case {
    std::string content;
    std::optional<std::string> label;
  } cases[] = {
      {"my stuff\n", "MY STUFF   "},  {"Caf\x82 d\xe9j\xe0", "CAF\x82 D\xe9J\xe0  "},
      {"\x1b[2Jevil", "_[2JEVIL   "}, {"\x1b]0;t\x07x\r\nrest", "_]0;T_X    "},
      {"a*b?c:d/e\\", "A_B_C_D_E_ "}, {"   \n", std::nullopt},
  };
  for (const Case& c : cases) {
    file(HostDirectoryDrive::kLabelFile, c.content);
    HostDirectoryDrive drive(root_, true);
    EXPECT_EQ(drive.findVolumeLabel(), c.label) << c.content;
  }
}

TEST_F(HostDirectoryTest, DiskSpaceFitsDosFields) {
  HostDirectoryDrive drive(root_, true);
  platform::DiskSpace space;
  ASSERT_TRUE(drive.diskSpace(space));
  EXPECT_EQ(space.bytesPerSector, 512);
  EXPECT_GE(space.sectorsPerCluster, 1);
  EXPECT_LE(space.sectorsPerCluster, 64);
  EXPECT_LE(space.availableClusters, space.totalClusters);
  uint64_t total = uint64_t{space.totalClusters} * space.sectorsPerCluster * space.bytesPerSector;
  EXPECT_LE(total, 0xFFFFFFFFull);
  EXPECT_GT(total, 0u);
  HostDirectoryDrive gone(base_ / "no-such-dir", true);
  EXPECT_FALSE(gone.diskSpace(space));
}

TEST(DosDiskSpace, SmallDisksAreExactAndLargeOnesKeepTheirFreeShare) {
  struct Case {
    uint64_t total, available;
    uint16_t perCluster, totalClusters, freeClusters;
  } cases[] = {
      {362496, 1024, 1, 708, 2},                      // a 360K floppy
      {1ull << 30, 1ull << 29, 64, 32768, 16384},     // 1 GiB, half free
      {252ull << 30, 78ull << 30, 64, 65535, 20284},  // beyond 2 GiB: 78/252 kept
      {4ull << 40, 0, 64, 65535, 0},
      {4ull << 40, 4ull << 40, 64, 65535, 65535},
  };
  for (const Case& c : cases) {
    platform::DiskSpace s = dosDiskSpace(c.total, c.available);
    EXPECT_EQ(s.bytesPerSector, 512) << c.total;
    EXPECT_EQ(s.sectorsPerCluster, c.perCluster) << c.total;
    EXPECT_EQ(s.totalClusters, c.totalClusters) << c.total;
    EXPECT_EQ(s.availableClusters, c.freeClusters) << c.total;
  }
}

TEST_F(HostDirectoryTest, WorkingDirectoryTakesHostPaths) {
  file("cat.dir", "catalogue");
  fs::create_directory(base_ / "other");
  std::ofstream(base_ / "other/x.cnf") << "cnf";
  HostDirectoryDrive cwd(root_, false);
  EXPECT_EQ(readAll(cwd.open("CAT.DIR", platform::OpenMode::Read)), "catalogue");
  EXPECT_EQ(readAll(cwd.open("..\\other\\X.CNF", platform::OpenMode::Read)), "cnf");
  EXPECT_EQ(readAll(cwd.open(base_ / "other/x.cnf", platform::OpenMode::Read)), "cnf");
}

TEST_F(HostDirectoryTest, NamesFoundWithoutRegardToCaseAreOnlyFilesAndDirectories) {
  // Each name below differs from its host name in case, so it is found only
  // through a reading of the directory: what that takes must be what a
  // listing shows. A link counts in the working directory (as what it
  // points to) and never on a mapped drive.
  file("plain.txt", "plain");
  file("caf\xc3\xa9.txt", "accent");  // "CAF\x82.TXT" in code page 437
  fs::create_directory(host("folder"));
  file("folder/in.txt", "in");
  fs::create_symlink(host("plain.txt"), host("tofile.txt"));
  fs::create_directory_symlink(host("folder"), host("todir"));
  fs::create_symlink(host("gone.txt"), host("dangling.txt"));
  ASSERT_EQ(mkfifo(host("pipe.txt").c_str(), 0644), 0);
  HostDirectoryDrive mapped(root_, true);
  HostDirectoryDrive cwd(root_, false);
  struct Case {
    std::string path;
    std::string mapped;  // what the mapped drive reads; empty: not opened
    std::string cwd;     // what the working directory reads
  };
  const Case cases[] = {
      {"PLAIN.TXT", "plain", "plain"},
      {"FOLDER\\IN.TXT", "in", "in"},
      {"TOFILE.TXT", "", "plain"},
      {"TODIR\\IN.TXT", "", "in"},
      {"DANGLING.TXT", "", ""},
      {"PIPE.TXT", "", ""},
      {"CAF\x82.TXT", "accent", "accent"},
      {"MISSING.TXT", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readAll(mapped.open("\\" + c.path, platform::OpenMode::Read)), c.mapped) << c.path;
    EXPECT_EQ(readAll(cwd.open(c.path, platform::OpenMode::Read)), c.cwd) << c.path;
  }
  EXPECT_TRUE(mapped.fileExists("\\PLAIN.TXT"));
  EXPECT_FALSE(mapped.fileExists("\\TOFILE.TXT"));
  EXPECT_TRUE(cwd.fileExists("TOFILE.TXT"));
  EXPECT_FALSE(cwd.fileExists("FOLDER"));
  EXPECT_FALSE(cwd.fileExists("PIPE.TXT"));
}

TEST(HostDevices, AHostPathToADeviceIsThatDeviceInAnyCase) {
  if (!fs::is_character_file("/dev/null") || !fs::is_character_file("/dev/full")) {
    GTEST_SKIP() << "no /dev/null or /dev/full here";
  }
  HostDirectoryDrive cwd(".", false);
  // The name as the prompt upper-cases it finds the device: the question
  // "already exists" and the listing are about the same file.
  for (const char* name : {"/DEV/NULL", "/dev/null"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<platform::File> read = cwd.open(name, platform::OpenMode::Read);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getByte(), -1);
    std::unique_ptr<platform::File> written = cwd.open(name, platform::OpenMode::Write);
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->writeBytes("listing\r\n", 9));
    EXPECT_TRUE(written->close());
  }
  // A full device reports its error; no regular file appears beside it.
  std::unique_ptr<platform::File> full = cwd.open("/DEV/FULL", platform::OpenMode::Write);
  ASSERT_TRUE(full);
  full->writeBytes("listing\r\n", 9);
  EXPECT_FALSE(full->close());
  EXPECT_FALSE(fs::exists("/dev/FULL"));
  EXPECT_FALSE(fs::exists("/dev/NULL"));
  EXPECT_FALSE(cwd.fileExists("/DEV/NULL"));  // a device is no file to keep a catalogue in
  // A drive behind a letter shows and opens no device.
  HostDirectoryDrive mapped("/dev", true);
  EXPECT_FALSE(mapped.open("\\NULL", platform::OpenMode::Read));
}

TEST(DosAlias, NamesAndAliases) {
  struct Case {
    std::vector<std::string> hostNames;
    std::vector<std::string> dosNames;
  };
  const Case cases[] = {
      {{"README.TXT", "readme.txt"}, {"README.TXT", "README~1.TXT"}},
      {{"LONGNA~1.TXT", "longnames.txt"}, {"LONGNA~1.TXT", "LONGNA~2.TXT"}},
      {{".profile", "a.b.c", "a+b.txt", "x y.z"}, {"PROFIL~1", "AB~1.C", "A_B~1.TXT", "XY~1.Z"}},
      {{"caf\xc3\xa9.txt", "\xe2\x82\xac.txt"}, {"CAF\x82.TXT", "_~1.TXT"}},
      {{"archive.tar.gz"}, {"ARCHIV~1.GZ"}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::assignDosNames(c.hostNames), c.dosNames);
  std::vector<std::string> many;
  for (int i = 1; i <= 10; ++i) many.push_back("longname" + std::to_string(100 + i) + ".txt");
  std::vector<std::string> aliases = platform::assignDosNames(many);
  EXPECT_EQ(aliases[0], "LONGNA~1.TXT");
  EXPECT_EQ(aliases[8], "LONGNA~9.TXT");
  EXPECT_EQ(aliases[9], "LONGN~10.TXT");
}

TEST(DosAlias, StampsInLocalTime) {
  setenv("TZ", "UTC", 1);
  tzset();
  platform::DosStamp s = platform::dosStampFor(kJan1987 + 1);  // odd seconds round down
  EXPECT_EQ(s.date, (7 << 9) | (1 << 5) | 6);
  EXPECT_EQ(s.time, (12 << 11) | (34 << 5) | 28);
  EXPECT_EQ(platform::dosStampFor(315532800).date, 0x0021);  // 1980-01-01 itself
}

}  // namespace
}  // namespace host
