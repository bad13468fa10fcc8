// Indexing real directory trees through the host directory drive, checked
// against what the file system itself says.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/packed_date.h"
#include "host/host_directory_drive.h"
#include "indexing/add_disks.h"
#include "indexing/arc_members.h"
#include "indexing/directory_scan.h"
#include "platform/dos_alias.h"
#include "program/program.h"
#include "support/catalogue_builder.h"
#include "support/temp_dir.h"
#include "support/test_platform.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;

/// The scripted platform with drive A served by a host directory.
class HostTreePlatform : public platform::TestPlatform {
 public:
  explicit HostTreePlatform(const std::string& root) {
    attachDrive('A', std::make_shared<host::HostDirectoryDrive>(root, true));
  }
};

/// A temporary directory, removed with everything in it at the end.
struct TempTree {
  // Declared before `root`, which is initialised from `made.path()`; members are built in
  // declaration order, so swapping the two would read an unbuilt object.
  testing_support::TempDir made{"dravento-tree-"};
  fs::path root = made.path();
  /// Writes a file with `size` bytes and the given modification time.
  void file(const std::string& rel, size_t size, std::time_t mtime) {
    fs::path p = root / rel;
    // Parents are made on demand, so "d1/d2/d3/d4/d5/d6/DEEP.TXT" needs no `dir` calls first.
    fs::create_directories(p.parent_path());
    // The stream is a temporary and closes at the end of this statement. The stamp has to be set
    // after that, since writing the bytes moves the modification time to now.
    std::ofstream(p, std::ios::binary) << std::string(size, 'x');
    struct timeval times[2] = {{mtime, 0}, {mtime, 0}};
    utimes(p.c_str(), times);
  }
  void dir(const std::string& rel) { fs::create_directories(root / rel); }
};

// Turns a local calendar time into a time stamp for `TempTree::file`. `std::tm` counts years from
// 1900 and months from 0, so 1989-03-04 goes in as 89, 2, 4.
std::time_t localTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // A negative value lets `mktime` decide whether summer time was in force on that date; a fixed 0
  // would move summer stamps such as 2010-06-15 by an hour in zones that have it.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

/// What the scan should find, worked out from the file system: per
/// directory, its plain files in name order (dot files are hidden), then its
/// subdirectories in name order, depth first.
struct Expected {
  std::vector<std::string> files;  // "NAME|EXT|path|size|date|time"
  std::vector<std::string> dirs;
};

// Appends what the scan should find under `host` to `out` and calls itself for each subdirectory.
// `dosPath` is the catalogue path of `host`, empty for the root, so that children begin with one
// backslash: "\D1", then "\D1\D2".
void expectTree(const fs::path& host, const std::string& dosPath, bool atRoot, Expected& out) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(host)) {
    std::string n = e.path().filename().string();
    // The drive's label file is no catalogue entry. It is matched by prefix, and at the root only;
    // the same name deeper down counts as a plain file.
    if (atRoot && n.rfind(host::HostDirectoryDrive::kLabelFile, 0) == 0) continue;
    if (!e.is_regular_file() && !e.is_directory()) continue;
    names.push_back(n);
  }
  // `directory_iterator` gives no fixed order, while both the aliases and the expected listing
  // depend on one, so the names are sorted bytewise first: capitals come before small letters.
  std::sort(names.begin(), names.end());
  // Dot files are still in the list here and are dropped only in the loop below, so `dos[i]` stays
  // the alias of `names[i]`.
  std::vector<std::string> dos = platform::assignDosNames(names);
  std::vector<std::pair<std::string, std::string>> subdirs;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i][0] == '.') continue;
    fs::path p = host / names[i];
    if (fs::is_directory(p)) {
      subdirs.push_back({names[i], dos[i]});
      continue;
    }
    struct stat st {};
    stat(p.c_str(), &st);
    std::tm t{};
    localtime_r(&st.st_mtime, &t);
    std::string base = dos[i], ext;
    // "README.TXT" becomes "README" and "TXT"; an alias without a dot keeps its whole name and an
    // empty extension, as in "NOEXT||Root|7|...".
    if (size_t dot = base.find('.'); dot != std::string::npos) {
      ext = base.substr(dot + 1);
      base = base.substr(0, dot);
    }
    out.files.push_back(
        base + "|" + ext + "|" + (atRoot ? "Root" : dosPath) + "|" + std::to_string(st.st_size) +
        "|" + std::to_string(catalogue::packDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday)) + "|" +
        std::to_string(catalogue::packTime(t.tm_hour, t.tm_min, t.tm_sec)));
  }
  // Subdirectories wait until the files of this directory are listed, and each path is recorded
  // before its own contents. That gives the order the vectors are compared in: "\D1", "\D1\D2" and
  // so on down, then "\EMPTY".
  for (const auto& [hostName, dosName] : subdirs) {
    std::string path = dosPath + "\\" + dosName;
    out.dirs.push_back(path);
    expectTree(host / hostName, path, false, out);
  }
}

/// The catalogue in the same form.
Expected catalogued(const catalogue::Catalogue& cat) {
  Expected got;
  // Starts at 1 because index 0 is the root, which `expectTree` does not list among the
  // directories either.
  for (uint16_t i = 1; i < cat.dirCount(); ++i)
    got.dirs.push_back(std::string(std::string_view(catalogue::dirPath(cat, i))));
  for (uint16_t i = 0; i < cat.fileCount(); ++i) {
    const catalogue::FileEntry& f = cat.file(i);
    // Members found inside archives have no file of their own on the host, so the walk could not
    // match them.
    if (f.isArcMember()) continue;
    got.files.push_back(std::string(f.name) + "|" + f.ext + "|" +
                        std::string(std::string_view(catalogue::dirPath(cat, f.dir))) + "|" +
                        std::to_string(f.size) + "|" + std::to_string(f.date) + "|" +
                        std::to_string(f.time));
  }
  return got;
}

// Without the environment variable the path is relative, so the tests must then run from the top
// of the source tree.
std::string fixture(const std::string& name) {
  const char* src = std::getenv("DRAVENTO_SOURCE_DIR");
  return std::string(src ? src : ".") + "/tests/fixtures/arc/" + name;
}

// Runs the whole disk-adding dialogue over a varied tree and compares the catalogue with
// `expectTree`, then with a few fixed values, so that a mistake shared by scan and walk does not
// pass unnoticed.
TEST(HostTree, CatalogueAgreesWithTheFileSystem) {
  TempTree t;
  t.file("README.TXT", 120, localTime(1989, 3, 4, 13, 45, 58));
  t.file("NOEXT", 7, localTime(1980, 1, 1, 0, 0, 0));
  t.file(".profile", 3, localTime(2001, 1, 1, 1, 1, 1));
  t.file("read only.dat", 5, localTime(1999, 12, 31, 23, 59, 59));
  fs::permissions(t.root / "read only.dat", fs::perms::owner_read | fs::perms::group_read);
  // This name and the next share their stem and the first three letters of their extension, so
  // only the alias number keeps them apart. Their sizes and times differ, which makes swapped
  // aliases show up.
  t.file("a rather long file name.text", 999, localTime(2010, 6, 15, 8, 30, 0));
  t.file("a rather long file name.texts", 998, localTime(2010, 6, 15, 8, 30, 2));
  t.dir("empty");
  t.dir(".hiddendir");
  t.file(".hiddendir/SECRET.TXT", 1, localTime(2000, 2, 2, 2, 2, 2));
  t.file("d1/d2/d3/d4/d5/d6/DEEP.TXT", 42, localTime(1995, 5, 5, 5, 5, 4));
  t.file("d1/MID.TXT", 0, localTime(1996, 6, 6, 6, 6, 6));
  t.file("sys/COMMAND.COM", 25307, localTime(1987, 4, 7, 12, 0, 0));
  t.file("zz/Mixed.Case", 11, localTime(2020, 2, 29, 23, 59, 58));

  HostTreePlatform os(t.root.string());
  program::Program p(os);
  catalogue::allocateCatalogue(p.cat, p.cfg.maxFiles, p.cfg.maxDisks, p.cfg.maxSubdirs);
  // The keys are queued up front because `addDisks` returns only when its dialogue is over: the
  // name "real" ends with Enter, and the last key declines another disk.
  os.type(" ereal\rx");
  indexing::addDisks(p);

  std::string screen = os.takeScreen();
  // The name comes back in capitals and padded to 11 characters: four letters and seven blanks.
  EXPECT_NE(screen.find("Volume name: REAL       \n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("No files found in A:\\EMPTY\\*.*\n"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("No subdirectories"), std::string::npos) << screen;

  Expected want;
  expectTree(t.root, "", true, want);
  Expected got = catalogued(p.cat);
  // Comparing vectors checks the order as well as the contents.
  EXPECT_EQ(got.dirs, want.dirs);
  EXPECT_EQ(got.files, want.files);
  // Known stamps, independent of the walk above.
  ASSERT_GE(got.files.size(), 2u);
  // Capitals sort before small letters and dot files are left out, so NOEXT is first and README
  // second. A stamp of midnight packs to time 0.
  EXPECT_EQ(got.files[0],
            "NOEXT||Root|7|" + std::to_string(catalogue::packDate(1980, 1, 1)) + "|0");
  EXPECT_EQ(got.files[1], "README|TXT|Root|120|" + std::to_string(catalogue::packDate(1989, 3, 4)) +
                              "|" + std::to_string(catalogue::packTime(13, 45, 58)));
  ASSERT_EQ(p.cat.volumeCount(), 1);
  const catalogue::VolumeEntry& v = p.cat.volume(0);
  EXPECT_EQ(v.bootable, 'Y');
  EXPECT_EQ(v.fileCount, p.cat.fileCount());
  // `dirCount()` includes the root at index 0, which the volume entry leaves out.
  EXPECT_EQ(v.dirCount, p.cat.dirCount() - 1);
  EXPECT_GT(v.totalBytes, 0u);
  // Hidden entries stay out, the read-only file and the long names are in.
  EXPECT_EQ(std::find_if(want.files.begin(), want.files.end(),
                         [](const std::string& s) { return s.find("SECRET") == 0; }),
            want.files.end());
  // These counts test the walk itself, as an empty `want` could otherwise agree with an empty
  // catalogue. Five files lie in the root and one each in d1, d6, sys and zz; the directories are
  // d1 to d6, empty, sys and zz.
  EXPECT_EQ(want.files.size(), 9u);
  EXPECT_EQ(want.dirs.size(), 9u);
}

// Gives 1100 files one common stem, then opens each catalogued alias through the platform and
// reads which host file answered.
TEST(HostTree, AliasesOfOneStemAreUniqueAndOpenTheirOwnFile) {
  TempTree t;
  constexpr int kCount = 1100;  // numbers of one to four digits
  std::set<std::string> hostNames;
  for (int i = 0; i < kCount; ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "longfilename%05d.txt", i);
    // Each file contains its own host name, so the text read back identifies the file that an
    // alias opened.
    std::ofstream(t.root / name) << name;
    hostNames.insert(name);
  }
  std::ofstream(t.root / "photo from the trip.jpeg") << "photo from the trip.jpeg";
  hostNames.insert("photo from the trip.jpeg");
  // A directory that has not changed for a while: the drive keeps its names
  // between opens instead of reading it again for each one.
  struct timeval past[2] = {{946684800, 0}, {946684800, 0}};
  // Set after the last file is created, because each new entry updates the directory's own
  // modification time.
  utimes(t.root.c_str(), past);

  HostTreePlatform os(t.root.string());
  program::Program p(os);
  // The 1101 files need more room than the test wants to assume of the configured limit, so the
  // catalogue and `maxFiles` are both set to 2000.
  catalogue::allocateCatalogue(p.cat, 2000, p.cfg.maxDisks, p.cfg.maxSubdirs);
  p.cfg.maxFiles = 2000;
  indexing::scanDirectoryTree(p, "A:\\");
  ASSERT_EQ(p.cat.fileCount(), kCount + 1);
  std::set<std::string> dosNames, opened;
  for (uint16_t i = 0; i < p.cat.fileCount(); ++i) {
    const catalogue::FileEntry& f = p.cat.file(i);
    std::string dos = std::string(f.name) + "." + f.ext;
    dosNames.insert(dos);
    std::unique_ptr<platform::File> in = os.open("A:\\" + dos, platform::OpenMode::Read);
    ASSERT_TRUE(in) << dos;
    // The longest text is the 24 characters of the photo's name, so one read into 64 bytes takes
    // it whole; `resize` then cuts the string to the bytes really read.
    std::string text(64, '\0');
    text.resize(in->read(text.data(), text.size()));
    opened.insert(text);
  }
  EXPECT_EQ(dosNames.size(), p.cat.fileCount());
  // With as many distinct aliases as files, equal sets mean that each alias reached its own file
  // and no host file was missed.
  EXPECT_EQ(opened, hostNames);
  EXPECT_EQ(dosNames.count("LONGFI~1.TXT"), 1u);
  // The stem gives way to the number so that the name stays within 8 characters: "LONGFI" and
  // "~1", but "LON" and "~1100".
  EXPECT_EQ(dosNames.count("LON~1100.TXT"), 1u);
  EXPECT_EQ(dosNames.count("PHOTOF~1.JPE"), 1u);
}

// Scans a tree with locked directories as an unprivileged user, because the superuser would be
// able to read them all and no report would appear.
TEST(HostTree, DirectoriesThatCannotBeReadAreNamedAfterTheScan) {
  TempTree t;
  t.file("ROOT.TXT", 1, localTime(1990, 1, 1, 0, 0, 0));
  t.file("open/SEEN.TXT", 1, localTime(1990, 1, 1, 0, 0, 0));
  struct Locked {
    const char* dir;
    // Owner and others get the same rights in each row, so the outcome does not depend on whether
    // the reading process owns the directory.
    fs::perms perms;
  } locked[] = {
      {"secret", fs::perms::none},                                   // neither
      {"nolist", fs::perms::owner_exec | fs::perms::others_exec},    // search only
      {"nosearch", fs::perms::owner_read | fs::perms::others_read},  // read only
      {"open/deeper", fs::perms::none},
  };
  for (const Locked& l : locked) t.file(std::string(l.dir) + "/HIDDEN.TXT", 1, 0);
  // Leaves 0755 on the root, so that another user can list and enter it; only the directories in
  // `locked` should refuse.
  fs::permissions(t.root, fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
  // Rights are taken away only once the files inside exist, as creating them needs access to the
  // directory.
  for (const Locked& l : locked) fs::permissions(t.root / l.dir, l.perms);

  // The result comes back as a single string, so file names and the directory count are appended
  // to the screen text and checked together with it.
  std::optional<std::string> seen = testing_support::runUnprivileged([&] {
    platform::TestPlatform os;
    os.attachDrive('A', std::make_shared<host::HostDirectoryDrive>(t.root.string(), true));
    program::Program p(os);
    catalogue::allocateCatalogue(p.cat, p.cfg.maxFiles, p.cfg.maxDisks, p.cfg.maxSubdirs);
    os.type(" ereal\rx");
    indexing::addDisks(p);
    std::string files;
    for (uint16_t i = 0; i < p.cat.fileCount(); ++i) files += std::string(p.cat.file(i).name) + " ";
    return os.takeScreen() + "files: " + files +
           "subdirectories: " + std::to_string(p.cat.dirCount() - 1);
  });
  // Restored before the skip below, which leaves the test at once; the temporary directory could
  // otherwise not be emptied when it is removed.
  for (const Locked& l : locked) fs::permissions(t.root / l.dir, fs::perms::owner_all);
  if (!seen) GTEST_SKIP() << "cannot run as an unprivileged user here";

  // The reports follow the scan's name order, not the order of `locked`. A directory that cannot
  // be read still counts: nolist, nosearch, open, open\deeper and secret make 5.
  const std::string tail =
      "Volume name: REAL       \n"
      "\aDirectory not read in full: A:\\NOLIST (Permission denied)\n"
      "\aDirectory not read in full: A:\\NOSEARCH (Permission denied)\n"
      "\aDirectory not read in full: A:\\OPEN\\DEEPER (Permission denied)\n"
      "\aDirectory not read in full: A:\\SECRET (Permission denied)\n"
      "Name used but not written to disk\n"
      "\nHit SPACE bar to read next disk from drive A, any other key if done: "
      "files: ROOT SEEN subdirectories: 5";
  std::string screen = *seen;
  // The scan's own lines (empty directories) come between the name and the
  // report; only the report and its order matter here.
  size_t named = screen.find("Volume name: REAL       \n");
  ASSERT_NE(named, std::string::npos) << screen;
  std::string report;
  // Goes line by line from the volume name, keeping each newline; the last line has none and is
  // taken up to the end of the text.
  for (size_t at = named; at < screen.size();) {
    size_t end = screen.find('\n', at);
    std::string line =
        screen.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    if (line.rfind("No files found", 0) != 0) report += line;
    at = end == std::string::npos ? screen.size() : end + 1;
  }
  EXPECT_EQ(report, tail) << screen;
}

TEST(HostTree, ArchivesAreReadAndSpecialFilesNeverOpened) {
  TempTree t;
  t.dir("arcs");
  fs::copy_file(fixture("MIXED.ARC"), t.root / "arcs" / "MIXED.ARC");
  // Opening a pipe for reading blocks until something opens it for writing. Its .ARC extension
  // makes it a candidate for member extraction, and its name sorts between the other two files.
  ASSERT_EQ(mkfifo((t.root / "arcs" / "PIPE.ARC").c_str(), 0644), 0);
  t.file("arcs/ZLAST.TXT", 1, localTime(1990, 1, 1, 0, 0, 0));

  HostTreePlatform os(t.root.string());
  program::Program p(os);
  catalogue::allocateCatalogue(p.cat, p.cfg.maxFiles, p.cfg.maxDisks, p.cfg.maxSubdirs);
  p.cfg.extractArc = 1;
  indexing::scanDirectoryTree(p, "A:\\");  // would hang here if the pipe were opened
  const auto& cat = p.cat;
  // MIXED.ARC itself, its six members and ZLAST.TXT; the pipe gets no entry at all.
  ASSERT_EQ(cat.fileCount(), 1 + 6 + 1);
  EXPECT_STREQ(cat.file(0).name, "MIXED");
  for (uint16_t i = 1; i <= 6; ++i) {
    EXPECT_TRUE(cat.file(i).isArcMember());
    // Members do not carry the index of `arcs`, which is 1; the 0 agrees with the file index of
    // MIXED.
    EXPECT_EQ(cat.file(i).dir, 0);
  }
  EXPECT_STREQ(cat.file(7).name, "ZLAST");
}

// Calls `addArcMembers` directly, since a directory scan leaves the pipe out before its type would
// matter here.
TEST(HostTree, AnArchivePathThatIsAPipeIsRefusedNotOpened) {
  TempTree t;
  ASSERT_EQ(mkfifo((t.root / "PIPE.ARC").c_str(), 0644), 0);
  HostTreePlatform os(t.root.string());
  program::Program p(os);
  catalogue::allocateCatalogue(p.cat, p.cfg.maxFiles, p.cfg.maxDisks, p.cfg.maxSubdirs);
  // One entry is in place beforehand, so the count of 1 at the end shows that the refused archive
  // added nothing.
  testing_support::addBlankFiles(p.cat, 1);
  EXPECT_EQ(indexing::addArcMembers(p, "A:\\*.*", "PIPE.ARC"), indexing::ScanStep::GoOn);
  EXPECT_EQ(os.takeScreen(), "A:\\PIPE.ARC is not a SEA .ARC file\n");
  EXPECT_EQ(p.cat.fileCount(), 1);
}

}  // namespace
