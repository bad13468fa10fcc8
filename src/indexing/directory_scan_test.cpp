/*
 * Exercises the directory walk and the two searches beneath it against the drives of a program
 * fixture, comparing the catalogue and the screen text afterwards. Each test sets any limits
 * first, fills a drive, scans it, then checks the result. The order in which entries are added
 * matters, because files and subdirectories are expected back in that order, with a directory's
 * own files ahead of those below it. The limit tests also pin down how far a stop reaches: it ends
 * the search of one directory or one level, while the walk carries on elsewhere.
 */
#include "indexing/directory_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/packed_date.h"
#include "indexing/directory_search.h"
#include "support/catalogue_builder.h"
#include "support/program_fixture.h"

namespace {

using platform::kArchive;
using platform::kDirectory;
using platform::kHidden;
using platform::kReadOnly;
using platform::kSystem;

/// name.ext and the dir of each catalogued file, in table order.
std::vector<std::string> filesOf(const catalogue::Catalogue& cat) {
  std::vector<std::string> out;
  for (uint16_t i = 0; i < cat.fileCount(); ++i) {
    const catalogue::FileEntry& f = cat.file(i);
    // The extension's field stays even when empty, so NOEXT in the root gives "NOEXT||0" and
    // READ.ME gives "READ|ME|0".
    std::string s = std::string(f.name) + "|" + f.ext + "|" + std::to_string(f.dir);
    out.push_back(s);
  }
  return out;
}

std::vector<std::string> dirsOf(const catalogue::Catalogue& cat) {
  std::vector<std::string> out;
  for (uint16_t i = 0; i < cat.dirCount(); ++i)
    out.push_back(std::string(std::string_view(catalogue::dirPath(cat, i))));
  return out;
}

TEST(DirectoryTreeScan, WalksDepthFirstWithEachDirectorysFilesFirst) {
  testing_support::ProgramFixture f;
  auto& a = f.os.drive('A');
  uint16_t date = catalogue::packDate(1989, 3, 4), time = catalogue::packTime(13, 45, 58);
  a.addFile("\\A.TXT", "12345", date, time);
  a.addFile("\\READ.ME", "");
  a.addFile("\\UTIL\\X.COM", "x");
  a.addFile("\\NOEXT", "");
  a.addFile("\\HID.SYS", "", 0x21, 0, kHidden | kArchive);
  a.addFile("\\SYS.BIN", "", 0x21, 0, kSystem);
  a.addFile("\\RO.TXT", "", 0x21, 0, kReadOnly);
  a.addFile("\\UTIL\\SUB\\Y.DAT", "yy");
  a.addFile("\\UTIL\\SUB\\DEEP\\Z", "");
  a.addDirectory("\\EMPTY");
  a.addFile("\\DOCS\\D.DOC", "");
  // The hidden bit is not among those the search ignores, so this directory is not listed and
  // H.TXT below it is never reached.
  a.addDirectory("\\HIDDEN", kDirectory | kHidden);
  a.addFile("\\HIDDEN\\H.TXT", "");
  a.addDirectory("\\SYSDIR", kDirectory | kSystem);
  a.addFile("\\SYSDIR\\S.TXT", "");
  // With two volumes already present, the scanned entries must carry index 2, the one their disk
  // will get when it joins the table.
  testing_support::addBlankVolumes(f.p->cat, 2);

  indexing::scanDirectoryTree(*f.p, "A:\\");

  EXPECT_EQ(f.screen(), "No files found in A:\\EMPTY\\*.*\n");
  const auto& cat = f.p->cat;
  // \UTIL\SUB and DEEP come before \EMPTY because a subdirectory is walked to its bottom before
  // its next sibling is entered.
  EXPECT_EQ(dirsOf(cat), (std::vector<std::string>{"Root", "\\UTIL", "\\UTIL\\SUB",
                                                   "\\UTIL\\SUB\\DEEP", "\\EMPTY", "\\DOCS"}));
  for (uint16_t i = 1; i < cat.dirCount(); ++i) EXPECT_EQ(cat.dirs[i].volume, 2);
  // D.DOC names directory 5, not 4: \EMPTY takes an index although it holds no files.
  EXPECT_EQ(filesOf(cat), (std::vector<std::string>{"A|TXT|0", "READ|ME|0", "NOEXT||0", "RO|TXT|0",
                                                    "X|COM|1", "Y|DAT|2", "Z||3", "D|DOC|5"}));
  const catalogue::FileEntry& first = cat.file(0);
  EXPECT_EQ(first.size, 5u);
  EXPECT_EQ(first.date, date);
  EXPECT_EQ(first.time, time);
  for (uint16_t i = 0; i < cat.fileCount(); ++i) {
    EXPECT_EQ(cat.file(i).volume, 2);
    EXPECT_EQ(cat.order[i], i);
    EXPECT_FALSE(cat.file(i).comment);
  }
}

TEST(DirectoryTreeScan, EmptyDiskSaysSoForItsRoot) {
  testing_support::ProgramFixture f;
  f.os.drive('B');
  indexing::scanDirectoryTree(*f.p, "B:\\");
  // The root reports missing subdirectories as well as missing files; the test above shows that
  // \EMPTY reports only the files.
  EXPECT_EQ(f.screen(), "No files found in B:\\*.*\nNo subdirectories in B:\\*.*\n");
  EXPECT_EQ(f.p->cat.fileCount(), 0);
  EXPECT_EQ(f.p->cat.dirCount(), 1);
}

TEST(DirectorySearch, SubdirectoriesAreListedByNameAndFilesCatalogued) {
  testing_support::ProgramFixture f;
  auto& a = f.os.drive('A');
  a.addFile("\\F.TXT");
  a.addFile("\\ONE\\TWO\\G.TXT");
  a.addDirectory("\\ONE\\THREE");
  a.addDirectory("\\ONE\\HID", kDirectory | kHidden);
  // Read-only and archive are masked out before the attributes are compared, so RO still counts as
  // a plain subdirectory, unlike HID.
  a.addDirectory("\\ONE\\RO", kDirectory | kReadOnly | kArchive);
  using Names = std::vector<std::string>;
  EXPECT_EQ(indexing::listSubdirectories(*f.p, "A:\\*.*"), (Names{"ONE"}));
  EXPECT_EQ(indexing::listSubdirectories(*f.p, "A:\\ONE\\*.*"),
            (Names{".", "..", "TWO", "THREE", "RO"}));
  // THREE lies under \ONE, not under \ONE\TWO, so this path does not exist and the list is simply
  // empty.
  EXPECT_EQ(indexing::listSubdirectories(*f.p, "A:\\ONE\\TWO\\THREE\\*.*"), Names{});
  EXPECT_EQ(f.p->cat.fileCount(), 0);  // listing subdirectories catalogues no file
  EXPECT_EQ(indexing::catalogueFiles(*f.p, "A:\\ONE\\*.*"), indexing::FileSearch::NoFiles);
  EXPECT_EQ(indexing::catalogueFiles(*f.p, "A:\\*.*"), indexing::FileSearch::FilesFound);
  EXPECT_EQ(f.p->cat.fileCount(), 1);
}

TEST(DirectoryTreeScan, FileLimitKeepsOneFewerAndRepeatsPerDirectory) {
  testing_support::ProgramFixture f;
  f.p->cfg.maxFiles = 4;
  auto& a = f.os.drive('A');
  a.addFile("\\R1");
  a.addFile("\\R2");
  a.addFile("\\S\\S1");
  a.addFile("\\S\\S2");
  a.addFile("\\S\\S3");
  a.addFile("\\T\\T1");
  indexing::scanDirectoryTree(*f.p, "A:\\");
  // S2 meets the limit and ends the search of \S, so S3 adds no message; T1 meets it again in \T,
  // which makes two.
  EXPECT_EQ(f.screen(), "\aReached limit of 4 files\n\aReached limit of 4 files\n");
  EXPECT_EQ(filesOf(f.p->cat), (std::vector<std::string>{"R1||0", "R2||0", "S1||1"}));
  EXPECT_EQ(f.p->cat.dirCount(), 3);  // the walk went on into T
}

TEST(DirectoryTreeScan, SubdirectoryLimitEndsEachLevelOnce) {
  testing_support::ProgramFixture f;
  f.p->cfg.maxSubdirs = 3;
  auto& a = f.os.drive('A');
  a.addFile("\\A\\A1\\X");
  a.addFile("\\A\\A2\\Y");
  a.addFile("\\A\\W");
  a.addFile("\\B\\Z");
  indexing::scanDirectoryTree(*f.p, "A:\\");
  EXPECT_EQ(f.screen(),
            "No files found in A:\\*.*\n"
            "Reached limit of 3 subdirectories\n"
            "Reached limit of 3 subdirectories\n");
  // A limit of 3 leaves room for two entries, Root included. A1 is refused, which ends the level
  // before A2 is tried, and B is then refused in the root: one message for each level.
  EXPECT_EQ(dirsOf(f.p->cat), (std::vector<std::string>{"Root", "\\A"}));
  EXPECT_EQ(filesOf(f.p->cat), (std::vector<std::string>{"W||1"}));
}

TEST(DirectoryTreeScan, LittleMemoryStopsEachDirectoryAfterOneFile) {
  testing_support::ProgramFixture f;
  f.os.memory = 2047;
  auto& a = f.os.drive('A');
  a.addFile("\\R1");
  a.addFile("\\R2");
  a.addFile("\\S\\S1");
  a.addFile("\\S\\S2");
  indexing::scanDirectoryTree(*f.p, "A:\\");
  const char* low = "\aAlmost out of memory, directory partially processed\n";
  EXPECT_EQ(f.screen(), std::string(low) + low);
  // The file at which memory runs short is itself kept; only the rest of its directory is dropped,
  // and \S is still entered.
  EXPECT_EQ(filesOf(f.p->cat), (std::vector<std::string>{"R1||0", "S1||1"}));
}

TEST(DirectoryTreeScan, PathsThatWouldOverflowTheBuffersAreNotEntered) {
  testing_support::ProgramFixture f;
  auto& a = f.os.drive('A');
  std::string path;
  for (int level = 1; level <= 21; ++level) {
    // The zero padding keeps each level at 13 characters: a backslash, eight for the name, a dot
    // and three for the extension.
    path += "\\LEVELS" + std::string(level < 10 ? "0" : "") + std::to_string(level) + ".DIR";
    a.addFile(path + "\\F" + std::to_string(level));
  }
  a.addFile("\\LAST.TXT");
  a.addFile("\\NEXT\\N.TXT");
  indexing::scanDirectoryTree(*f.p, "A:\\");
  const auto& cat = f.p->cat;
  // 13 characters a level: level 19 gives a pattern of 253 characters, 20 would pass 254.
  ASSERT_EQ(cat.dirCount(), 1 + 19 + 1);
  for (uint16_t i = 1; i < cat.dirCount(); ++i) EXPECT_LE(cat.dirs[i].path.length, 254u);
  // The stored path has neither drive nor pattern: 19 levels make 247 characters, and "A:" with
  // "\*.*" brings the search pattern to 253.
  EXPECT_EQ(cat.dirs[19].path.length, 19u * 13u);
  std::string tooLong = "A:" + path.substr(0, 20 * 13);
  std::string screen = f.screen();
  EXPECT_NE(screen.find("\aPath too long, subdirectory not entered: " + tooLong + "\n"),
            std::string::npos)
      << screen;
  // Refusing level 20 does not end the scan: the walk returns to the root and gives \NEXT the
  // index after the 19 levels.
  EXPECT_EQ(std::string(std::string_view(catalogue::dirPath(cat, 20))), "\\NEXT");
  // LAST.TXT, one file from each of the 19 levels entered, and N.TXT.
  EXPECT_EQ(cat.fileCount(), 1 + 19 + 1);
}

}  // namespace
