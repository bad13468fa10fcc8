// The FAT drive against the real tools: images made by mkfs.fat and filled
// by mtools, read back through the drive and compared with what mdir and
// mlabel report.

#include "media/fat_drive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <map>

#include "host/mount_table.h"
#include "media/fat_image_changer.h"
#include "media/fat_source.h"
#include "media/media_drive.h"
#include "support/fat_test_tools.h"
#include "support/host_media.h"
#include "support/step_test_tools.h"

namespace media {
namespace {

using fat_test::capture;
using fat_test::q;
using fat_test::run;

/// A PC disk format as mkfs.fat is told to make it.
struct Format {
  const char* name;
  // The size in blocks of 1024 bytes, as mkfs.fat counts them after the file name: 1440 gives an
  // image of 1474560 bytes.
  unsigned kilobytes;
  int fatBits;
  unsigned sectorsPerCluster;
  unsigned rootEntries;
  // Kept as text because it goes into the mkfs.fat command line unchanged.
  const char* media;
};

// The tests below pick formats by position, so new ones belong at the end: 0 is 160K with its 64
// root entries, 3 is 360K, 4 is 720K and 6 is 1440K.
const Format kFormats[] = {
    {"160K", 160, 12, 1, 64, "0xFE"},     {"180K", 180, 12, 1, 64, "0xFC"},
    {"320K", 320, 12, 2, 112, "0xFF"},    {"360K", 360, 12, 2, 112, "0xFD"},
    {"720K", 720, 12, 2, 112, "0xF9"},    {"1200K", 1200, 12, 1, 224, "0xF9"},
    {"1440K", 1440, 12, 1, 224, "0xF0"},  {"2880K", 2880, 12, 2, 240, "0xF0"},
    {"FAT16", 16384, 16, 4, 512, "0xF8"},
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing parameter
// instead of its raw bytes.
void PrintTo(const Format& f, std::ostream* os) { *os << f.name; }

// Formats a new file with two FATs and one reserved sector. A null label passes no -n, so no root
// entry is used up by a label; the full-root test counts on that.
bool makeImage(const std::string& image, const Format& f, const char* label) {
  std::string cmd = "mkfs.fat -C -F " + std::to_string(f.fatBits) + " -s " +
                    std::to_string(f.sectorsPerCluster) + " -r " + std::to_string(f.rootEntries) +
                    " -M " + f.media + " -f 2 -R 1";
  if (label) cmd += " -n " + q(label);
  return run(cmd + " " + q(image) + " " + std::to_string(f.kilobytes));
}

// Byte i is seed + (7i + i/13) % 23, so the text stays within 23 characters from the seed: 'A'
// gives A to W. It repeats after 13 bytes, since 13 * 7 + 1 = 92 = 4 * 23. As 512 is no multiple
// of 13, neighbouring sectors differ: with 'A' the first starts with A, the second with M. A chain
// followed wrongly to a neighbouring sector therefore shows up in a comparison.
std::string pattern(size_t n, char seed) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>(seed + (i * 7 + i / 13) % 23);
  return s;
}

/// Puts a small tree with every kind of entry on the image.
bool populate(const fat_test::TempDir& tmp, const std::string& image) {
  std::string m = "-i " + q(image) + " ";
  // Writes a host file and then sets its time, which mcopy -m carries over to the image. The
  // seconds used are even because FAT stores them in steps of two.
  auto host = [&](const std::string& name, const std::string& bytes, const char* when) {
    fat_test::writeHostFile(tmp / name, bytes);
    return run("touch -d " + q(when) + " " + q(tmp / name));
  };
  // The order matters. GONE.TXT is deleted before UTIL is made, so UTIL lands in the freed root
  // slot between README.TXT and HIDDEN.SYS, and the search test expects it there. Directories must
  // exist before files are copied into them, and attributes are set after the copy. The chain
  // stops at the first command that fails.
  return host("readme", pattern(1500, 'A'), "1995-06-15 13:45:22") &&
         host("tool", pattern(3000, 'a'), "1989-02-28 08:01:00") &&
         host("small", "x", "2007-11-30 23:59:58") &&
         run("mcopy -m " + m + q(tmp / "readme") + " ::README.TXT") &&
         run("mcopy -m " + m + q(tmp / "small") + " ::GONE.TXT") &&
         run("mcopy -m " + m + q(tmp / "small") + " ::HIDDEN.SYS") &&
         run("mcopy -m " + m + q(tmp / "small") + " ::SYSTEM.SYS") &&
         run("mcopy -m " + m + q(tmp / "small") + " ::RDONLY.TXT") &&
         run("mcopy -m " + m + q(tmp / "small") + " ::NOEXT") && run("mdel " + m + "::GONE.TXT") &&
         run("mattrib " + m + "+h ::HIDDEN.SYS") && run("mattrib " + m + "+s ::SYSTEM.SYS") &&
         run("mattrib " + m + "+r ::RDONLY.TXT") && run("mmd " + m + "::UTIL") &&
         run("mmd " + m + "::UTIL/SUB") && run("mmd " + m + "::HIDDIR") &&
         run("mattrib " + m + "+h ::HIDDIR") &&
         run("mcopy -m " + m + q(tmp / "tool") + " ::UTIL/TOOL.COM") &&
         run("mcopy -m " + m + q(tmp / "small") + " " + q("::UTIL/Long file name.txt")) &&
         run("mcopy -m " + m + q(tmp / "readme") + " ::UTIL/SUB/DEEP.DAT") &&
         run("mcopy -m " + m + q(tmp / "small") + " ::HIDDIR/INNER.TXT");
}

// A null search and a search without entries both come back as an empty list. Tests that need to
// tell them apart call findFirst themselves.
std::vector<platform::FoundEntry> searchAll(platform::Drive& d, const std::string& pattern,
                                            uint8_t attributes) {
  std::vector<platform::FoundEntry> out;
  if (auto s = d.findFirst(pattern, attributes)) {
    platform::FoundEntry e;
    while (s->next(e)) out.push_back(e);
  }
  return out;
}

// Keeps the order of the search, so comparing the result with a list also checks the order of the
// entries.
std::vector<std::string> namesOf(const std::vector<platform::FoundEntry>& entries) {
  std::vector<std::string> names;
  for (const platform::FoundEntry& e : entries) names.emplace_back(e.name);
  return names;
}

std::string readAll(platform::File& f) {
  std::string out;
  // 700 is no multiple of the 512-byte sector, so reads start and end inside sectors: the first
  // one stops 188 bytes into the second sector.
  char buf[700];
  size_t n;
  while ((n = f.read(buf, sizeof buf)) > 0) out.append(buf, n);
  return out;
}

class FatFormatTest : public ::testing::TestWithParam<Format> {};

TEST_P(FatFormatTest, SearchSpaceAndLabelAgreeWithMtools) {
  FAT_TEST_NEEDS_TOOLS();
  fat_test::TempDir tmp;
  std::string image = tmp / "disk.img";
  ASSERT_TRUE(makeImage(image, GetParam(), "ARCHIVE 07"));
  ASSERT_TRUE(populate(tmp, image));

  auto drive = FatDrive::forHostPath(platform::hostMedia(), image);
  fat_test::MdirListing expected = fat_test::mdirListing(image);
  ASSERT_EQ(expected.directories.size(), 4u);  // /, /UTIL, /UTIL/SUB, /HIDDIR
  for (const auto& [dir, entries] : expected.directories) {
    // The root becomes an empty string so that the pattern is \*.* with a single leading
    // backslash; /UTIL/SUB becomes \UTIL\SUB\*.*.
    std::string dosDir = dir == "/" ? "" : dir;
    for (char& c : dosDir) c = c == '/' ? '\\' : c;
    SCOPED_TRACE(dir);
    // The volume label bit is left out, so the label entry ARCHIVE 07 does not count among the
    // files and directories compared here.
    std::vector<platform::FoundEntry> found = searchAll(
        *drive, dosDir + "\\*.*", platform::kHidden | platform::kSystem | platform::kDirectory);
    // Must be fatal: the loop below uses one index for both lists. It compares them position by
    // position, so the order of the entries counts too.
    ASSERT_EQ(found.size(), entries.size());
    for (size_t i = 0; i < found.size(); ++i) {
      const platform::FoundEntry& f = found[i];
      const fat_test::MdirEntry& m = entries[i];
      EXPECT_EQ(f.name, m.name);
      EXPECT_EQ((f.attributes & platform::kDirectory) != 0, m.directory) << m.name;
      if (!m.directory) {
        EXPECT_EQ(f.size, m.size) << m.name;
      }
      // A DOS date holds the year since 1980 from bit 9, the month in bits 5 to 8 and the day in
      // bits 0 to 4. 1995-06-15 is 15 * 512 + 6 * 32 + 15 = 7887, and 7887 >> 9 gives 15 again.
      EXPECT_EQ((f.date >> 9) + 1980, m.year) << m.name;
      EXPECT_EQ((f.date >> 5) & 15, m.month) << m.name;
      EXPECT_EQ(f.date & 31, m.day) << m.name;
      // The hour starts at bit 11 and the minute at bit 5: 13:45:22 is 13 * 2048 + 45 * 32 + 11 =
      // 28075.
      EXPECT_EQ(f.time >> 11, m.hour) << m.name;
      EXPECT_EQ((f.time >> 5) & 63, m.minute) << m.name;
    }
  }

  platform::DiskSpace space;
  ASSERT_TRUE(drive->diskSpace(space));
  // The first factor is widened so that the whole product is computed in 64 bits.
  EXPECT_EQ(uint64_t{space.availableClusters} * space.sectorsPerCluster * space.bytesPerSector,
            expected.bytesFree);
  EXPECT_EQ(space.sectorsPerCluster, GetParam().sectorsPerCluster);
  EXPECT_EQ(space.bytesPerSector, 512);
  // The clusters cover only the data area, because boot sector, FATs and root directory lie
  // outside it. The total must therefore fit in the medium yet exceed eight tenths of it: for
  // 160K, at most 163840 and more than 131072 bytes.
  EXPECT_LE(uint64_t{space.totalClusters} * space.sectorsPerCluster * 512,
            uint64_t{GetParam().kilobytes} * 1024);
  EXPECT_GT(uint64_t{space.totalClusters} * space.sectorsPerCluster * 512,
            uint64_t{GetParam().kilobytes} * 1024 * 8 / 10);

  ASSERT_TRUE(drive->findVolumeLabel());
  // The drive answers all 11 characters of the label field, here with one trailing blank, while
  // the mlabel helper gives the label without padding.
  EXPECT_EQ(*drive->findVolumeLabel(), "ARCHIVE 07 ");
  EXPECT_EQ(fat_test::mlabelShows(image), "ARCHIVE 07");

  // The seconds that mdir leaves out, and the files' bytes.
  std::vector<platform::FoundEntry> root = searchAll(*drive, "\\README.TXT", 0);
  ASSERT_EQ(root.size(), 1u);
  // The low five bits count pairs of seconds, so 22 seconds are stored as 11.
  EXPECT_EQ(root[0].time & 31, 11);  // 13:45:22
  // DEEP.DAT was copied from the same host file as README.TXT. Its 1500 bytes reach into a third
  // sector, so reading it takes more than one sector and two levels of directories.
  auto file = drive->open("\\UTIL\\SUB\\DEEP.DAT", platform::OpenMode::Read);
  ASSERT_TRUE(file);
  EXPECT_EQ(readAll(*file), pattern(1500, 'A'));
  EXPECT_TRUE(drive->problems().empty());
}

// The format name becomes the end of the test name, so it may contain only letters, digits and
// underscores, and no two formats may share one.
INSTANTIATE_TEST_SUITE_P(PcFormats, FatFormatTest, ::testing::ValuesIn(kFormats),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// Gives each test its own populated 1440K image, so that one test's label changes or file swaps
// cannot reach another.
class FatImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here, or failing one of the assertions below, also keeps the test body from
    // running, so the bodies can take the image for granted.
    if (!fat_test::haveTools()) GTEST_SKIP() << "mtools or dosfstools missing";
    image = tmp / "disk.img";
    ASSERT_TRUE(makeImage(image, kFormats[6], "OLD LABEL"));
    ASSERT_TRUE(populate(tmp, image));
  }
  // With -n fsck.fat only checks and changes nothing; it succeeds when it finds no errors.
  bool fsckClean() { return run("fsck.fat -n " + q(image)); }
  // The boot sector of a FAT12 or FAT16 volume keeps its copy of the label at byte 43, 11
  // characters padded with blanks. It is read from the file directly, past the drive.
  std::string bootLabel() { return fat_test::readHostFile(image).substr(43, 11); }

  fat_test::TempDir tmp;
  std::string image;
};

TEST_F(FatImageTest, SearchSelectsEntriesAsDos) {
  auto drive = FatDrive::forHostPath(platform::hostMedia(), image);
  struct Case {
    uint8_t attributes;
    std::vector<std::string> names;
  };
  // The bits asked for widen the search; they do not restrict it. Ordinary and read-only files are
  // found even with 0, and HIDDIR, being both hidden and a directory, needs both bits. The label
  // shows up as a file name would: the 11 characters of OLD LABEL split after the eighth, giving
  // OLD LABE and the extension L.
  const Case cases[] = {
      {0, {"README.TXT", "RDONLY.TXT", "NOEXT"}},
      // UTIL took the slot that the deleted GONE.TXT left.
      {platform::kDirectory, {"README.TXT", "UTIL", "RDONLY.TXT", "NOEXT"}},
      {platform::kHidden, {"README.TXT", "HIDDEN.SYS", "RDONLY.TXT", "NOEXT"}},
      {platform::kSystem, {"README.TXT", "SYSTEM.SYS", "RDONLY.TXT", "NOEXT"}},
      {platform::kHidden | platform::kDirectory,
       {"README.TXT", "UTIL", "HIDDEN.SYS", "RDONLY.TXT", "NOEXT", "HIDDIR"}},
      {platform::kVolumeLabel, {"OLD LABE.L", "README.TXT", "RDONLY.TXT", "NOEXT"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(namesOf(searchAll(*drive, "\\*.*", c.attributes)), c.names)
        << "attributes " << int{c.attributes};
  }
  // Dot and dot-dot are real entries of a subdirectory, so they are found here and not in the
  // root. The file with a long name appears once, under its short alias.
  EXPECT_EQ(namesOf(searchAll(*drive, "\\UTIL\\*.*", platform::kDirectory)),
            (std::vector<std::string>{".", "..", "SUB", "TOOL.COM", "LONGFI~1.TXT"}));
  // Lower case in the path must match the upper-case names on the disk.
  EXPECT_EQ(namesOf(searchAll(*drive, "\\util\\sub\\*.DAT", 0)),
            std::vector<std::string>{"DEEP.DAT"});
  EXPECT_EQ(namesOf(searchAll(*drive, "\\R*.*", 0)),
            (std::vector<std::string>{"README.TXT", "RDONLY.TXT"}));
  // The attributes apply to the entries searched for, not to the path leading there: a hidden
  // directory can be entered with 0.
  EXPECT_EQ(namesOf(searchAll(*drive, "\\HIDDIR\\*.*", 0)), std::vector<std::string>{"INNER.TXT"});
  // A missing directory, a file used as a directory and a pattern without a match all give no
  // search at all, rather than one that ends at once.
  EXPECT_EQ(drive->findFirst("\\NOWHERE\\*.*", platform::kDirectory), nullptr);
  EXPECT_EQ(drive->findFirst("\\README.TXT\\*.*", 0), nullptr);
  EXPECT_EQ(drive->findFirst("\\*.BAK", 0), nullptr);
  std::vector<platform::FoundEntry> ro = searchAll(*drive, "\\RDONLY.TXT", 0);
  ASSERT_EQ(ro.size(), 1u);
  // The archive bit comes from copying the file with mcopy, the read-only bit from mattrib.
  EXPECT_EQ(ro[0].attributes, platform::kReadOnly | platform::kArchive);
}

TEST_F(FatImageTest, RenamedLabelIsWhatMlabelShows) {
  auto drive = FatDrive::forHostPath(platform::hostMedia(), image);
  ASSERT_EQ(drive->findVolumeLabel(), std::optional<std::string>("OLD LABEL  "));
  // A volume has one label at most, so creating is refused while there is one. Renaming is the
  // counterpart and needs an existing label.
  EXPECT_FALSE(drive->createVolumeLabel("SECOND"));
  ASSERT_TRUE(drive->renameVolumeLabel("WORK"));
  EXPECT_EQ(drive->findVolumeLabel(), std::optional<std::string>("WORK       "));
  EXPECT_EQ(fat_test::mlabelShows(image), "WORK");
  // The label lives in two places, the root directory and the boot sector, and a rename has to
  // change both.
  EXPECT_EQ(bootLabel(), "WORK       ");
  EXPECT_TRUE(fsckClean());
  // The files are all still there.
  EXPECT_EQ(searchAll(*drive, "\\*.*", platform::kHidden | platform::kSystem | platform::kDirectory)
                .size(),
            7u);
}

TEST_F(FatImageTest, CreatedLabelIsStampedAndWhatMlabelShows) {
  // Clears the label first, since createVolumeLabel works only on a volume without one.
  ASSERT_TRUE(run("mlabel -c -i " + q(image) + " ::"));
  auto drive = FatDrive::forHostPath(platform::hostMedia(), image);
  ASSERT_FALSE(drive->findVolumeLabel());
  EXPECT_FALSE(drive->renameVolumeLabel("NOPE"));
  uint32_t before = packedNow();
  ASSERT_TRUE(drive->createVolumeLabel("FRESH"));
  uint32_t after = packedNow();
  EXPECT_EQ(fat_test::mlabelShows(image), "FRESH");
  EXPECT_EQ(bootLabel(), "FRESH      ");
  EXPECT_TRUE(fsckClean());
  std::vector<platform::FoundEntry> labels;
  // Asking for labels also returns ordinary files, so the label entry has to be picked out by its
  // own attribute bit.
  for (const platform::FoundEntry& e : searchAll(*drive, "\\*.*", platform::kVolumeLabel)) {
    if (e.attributes & platform::kVolumeLabel) labels.push_back(e);
  }
  ASSERT_EQ(labels.size(), 1u);
  // With the date above the time, and the larger units in the higher bits of both, packed stamps
  // compare as numbers in the order of time. The label's stamp must thus lie between the two
  // readings taken around the call.
  uint32_t stamp = (uint32_t{labels[0].date} << 16) | labels[0].time;
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
  // The seven are README.TXT, UTIL, HIDDEN.SYS, SYSTEM.SYS, RDONLY.TXT, NOEXT and HIDDIR: the new
  // label entry has overwritten none of them.
  EXPECT_EQ(searchAll(*drive, "\\*.*", platform::kHidden | platform::kSystem | platform::kDirectory)
                .size(),
            7u);
}

TEST_F(FatImageTest, FullRootRefusesANewLabel) {
  fat_test::TempDir t;
  std::string small = t / "full.img";
  // Made without a label so that the 64 files F0 to F63, whose short names take one entry each,
  // fill the root exactly.
  ASSERT_TRUE(makeImage(small, kFormats[0], nullptr));  // 64 root entries
  fat_test::writeHostFile(t / "f", "1");
  std::string files;
  for (int i = 0; i < 64; ++i) files += " " + q(t / "f");
  std::string copies;
  for (int i = 0; i < 64; ++i)
    copies += "mcopy -i " + q(small) + " " + q(t / "f") + " ::F" + std::to_string(i) + " && ";
  // The closing true gives the last && of the chain something to run; the whole succeeds only if
  // all 64 copies did.
  ASSERT_TRUE(run(copies + "true"));
  std::string before = fat_test::readHostFile(small);
  auto drive = FatDrive::forHostPath(platform::hostMedia(), small);
  EXPECT_FALSE(drive->createVolumeLabel("NO ROOM"));
  // Compares the whole image, so a refused label must not have reached the boot sector's copy
  // either.
  EXPECT_EQ(fat_test::readHostFile(small), before);
}

TEST_F(FatImageTest, ReadOnlyMediumKeepsItsLabel) {
  std::string bytes = fat_test::readHostFile(image);
  auto source =
      std::make_shared<MemoryFatSource>(std::vector<uint8_t>(bytes.begin(), bytes.end()), false);
  // The opener hands out the same source again and again, which lets the test look at the very
  // bytes the drive works on.
  FatDrive drive([source] { return source; });
  EXPECT_FALSE(drive.renameVolumeLabel("NEW"));
  EXPECT_EQ(drive.findVolumeLabel(), std::optional<std::string>("OLD LABEL  "));
  EXPECT_EQ(std::string(source->bytes().begin(), source->bytes().end()), bytes);
  // An image without write permission is write-protected, for the
  // superuser too.
  ASSERT_EQ(::chmod(image.c_str(), 0444), 0);
  auto host = FatDrive::forHostPath(platform::hostMedia(), image);
  EXPECT_FALSE(host->renameVolumeLabel("NEW"));
  EXPECT_EQ(fat_test::mlabelShows(image), "OLD LABEL");
}

TEST_F(FatImageTest, FilesReadAlongTheirChainAndCannotBeWritten) {
  // A file laid over the gap another left behind: its chain is fragmented.
  std::string big = pattern(9000, '0');
  fat_test::writeHostFile(tmp / "big", big);
  std::string m = "-i " + q(image) + " ";
  // B.BIN takes 3000 bytes, six clusters of 512, and leaves a gap of that size between A.BIN and
  // C.BIN. BIG.BIN needs 18 clusters for its 9000 bytes, so the gap cannot hold it in one piece.
  ASSERT_TRUE(run("mcopy " + m + q(tmp / "tool") + " ::A.BIN && mcopy " + m + q(tmp / "tool") +
                  " ::B.BIN && mcopy " + m + q(tmp / "tool") + " ::C.BIN && mdel " + m +
                  "::B.BIN && mcopy " + m + q(tmp / "big") + " ::UTIL/BIG.BIN"));
  auto drive = FatDrive::forHostPath(platform::hostMedia(), image);
  auto file = drive->open("\\util\\big.bin", platform::OpenMode::Read);
  ASSERT_TRUE(file);
  EXPECT_EQ(readAll(*file), big);
  EXPECT_EQ(file->getByte(), -1);
  EXPECT_FALSE(file->writeBytes("x", 1));
  EXPECT_TRUE(file->close());

  auto bytewise = drive->open("\\README.TXT", platform::OpenMode::Read);
  ASSERT_TRUE(bytewise);
  std::string got;
  // An int is needed to tell the -1 at the end from a data byte.
  for (int c; (c = bytewise->getByte()) != -1;) got += static_cast<char>(c);
  EXPECT_EQ(got, pattern(1500, 'A'));

  // Opening takes no attributes, so a hidden file opens like any other, while a directory is no
  // file to open or to find with fileExists.
  EXPECT_TRUE(drive->open("\\HIDDEN.SYS", platform::OpenMode::Read));
  EXPECT_FALSE(drive->open("\\UTIL", platform::OpenMode::Read));
  EXPECT_FALSE(drive->open("\\NEW.TXT", platform::OpenMode::Write));
  EXPECT_FALSE(drive->open("\\README.TXT", platform::OpenMode::Write));
  EXPECT_FALSE(drive->open("\\README.TXT", platform::OpenMode::Append));
  EXPECT_TRUE(drive->fileExists("\\UTIL\\TOOL.COM"));
  EXPECT_FALSE(drive->fileExists("\\UTIL"));
  EXPECT_FALSE(drive->removeFile("\\README.TXT"));
  EXPECT_FALSE(drive->renameFile("\\README.TXT", "\\X.TXT"));
  EXPECT_TRUE(drive->fileExists("\\README.TXT"));
}

TEST_F(FatImageTest, ResetReadsAReplacedImage) {
  auto drive = FatDrive::forHostPath(platform::hostMedia(), image);
  ASSERT_EQ(drive->findVolumeLabel(), std::optional<std::string>("OLD LABEL  "));
  std::string other = tmp / "other.img";
  ASSERT_TRUE(makeImage(other, kFormats[4], "SWAPPED"));
  // The rename puts a different file at the same path. The drive has already read the old one, so
  // only a reset that opens the path afresh can show the new label.
  ASSERT_EQ(std::rename(other.c_str(), image.c_str()), 0);
  drive->reset();
  EXPECT_EQ(drive->findVolumeLabel(), std::optional<std::string>("SWAPPED    "));
  // The new image holds nothing but its label. An entry found here would come from the directory
  // of the old image.
  EXPECT_EQ(drive->findFirst("\\*.*", platform::kDirectory), nullptr);
  platform::DiskSpace space;
  ASSERT_TRUE(drive->diskSpace(space));
  EXPECT_EQ(space.sectorsPerCluster, 2);
}

TEST(FatImageChanger, CataloguesAFolderImageAfterImage) {
  FAT_TEST_NEEDS_TOOLS();
  fat_test::TempDir tmp;
  // Made out of order on purpose: the changer goes by name, not by age. The upper-case extension
  // of c.IMG counts as an image as well.
  ASSERT_TRUE(makeImage(tmp / "b.ima", kFormats[4], "SECOND"));
  ASSERT_TRUE(makeImage(tmp / "a.img", kFormats[6], "FIRST"));
  fat_test::writeHostFile(tmp / "c.IMG", "not a file system");
  ASSERT_TRUE(makeImage(tmp / "d.img", kFormats[3], "FOURTH"));
  ASSERT_TRUE(ImageChanger::isChangerFolder(*platform::hostMedia(), tmp.path()));

  ImageChanger changer(platform::hostMedia(), tmp.path());
  platform::DiskSpace space;
  changer.reset();
  EXPECT_TRUE(changer.mediumPresent());
  EXPECT_EQ(changer.findVolumeLabel(), std::optional<std::string>("FIRST      "));
  changer.reset();  // not released: the same image again
  EXPECT_EQ(changer.findVolumeLabel(), std::optional<std::string>("FIRST      "));
  // Releasing only marks the image as done; it stays readable until the next reset brings in the
  // following one. Without a release, a reset keeps the current image.
  changer.releaseMedium();
  EXPECT_EQ(changer.findVolumeLabel(), std::optional<std::string>("FIRST      "));
  changer.reset();
  EXPECT_EQ(changer.findVolumeLabel(), std::optional<std::string>("SECOND     "));
  changer.releaseMedium();
  changer.reset();
  // An image without a file system reports no disk and lets itself go.
  EXPECT_EQ(changer.currentImage(), "c.IMG");
  // This failed query is what releases c.IMG, so the reset below moves on to d.img without a call
  // of releaseMedium.
  EXPECT_FALSE(changer.diskSpace(space));
  changer.reset();
  EXPECT_EQ(changer.findVolumeLabel(), std::optional<std::string>("FOURTH     "));
  EXPECT_TRUE(changer.diskSpace(space));
  changer.releaseMedium();
  // With d.img released there is no later name, so the drive is left empty and its queries answer
  // as for a missing disk.
  changer.reset();
  EXPECT_FALSE(changer.mediumPresent());
  EXPECT_FALSE(changer.diskSpace(space));
  EXPECT_FALSE(changer.findVolumeLabel());
  EXPECT_EQ(changer.findFirst("\\*.*", 0), nullptr);
  changer.reset();
  EXPECT_FALSE(changer.mediumPresent());
  // An image added after the last one goes in at the next reset; one whose
  // name comes earlier is not read again.
  ASSERT_TRUE(makeImage(tmp / "0.img", kFormats[4], "TOO EARLY"));
  ASSERT_TRUE(makeImage(tmp / "e.img", kFormats[4], "LATE"));
  changer.reset();
  EXPECT_EQ(changer.findVolumeLabel(), std::optional<std::string>("LATE       "));
}

TEST(FatImageChanger, LinksInTheFolderAreNotImages) {
  FAT_TEST_NEEDS_TOOLS();
  fat_test::TempDir tmp;
  std::filesystem::create_directories(tmp / "changer");
  std::filesystem::create_directories(tmp / "links");
  ASSERT_TRUE(makeImage(tmp / "elsewhere.img", kFormats[6], "ELSEWHERE"));
  ASSERT_TRUE(makeImage(tmp / "changer/b.img", kFormats[6], "OWN"));
  // One link sorts before the real image and one after it, so both the first choice and the step
  // to the next image have to pass over a link.
  std::filesystem::create_symlink(tmp / "elsewhere.img", tmp / "changer/a.img");
  std::filesystem::create_symlink(tmp / "elsewhere.img", tmp / "changer/c.img");
  std::filesystem::create_symlink(tmp / "elsewhere.img", tmp / "links/a.img");
  const std::string before = fat_test::readHostFile(tmp / "elsewhere.img");

  // A folder with images and links is a changer of its images; a folder of
  // links only holds no image.
  EXPECT_TRUE(ImageChanger::isChangerFolder(*platform::hostMedia(), tmp / "changer"));
  EXPECT_FALSE(ImageChanger::isChangerFolder(*platform::hostMedia(), tmp / "links"));
  ImageChanger changer(platform::hostMedia(), tmp / "changer");
  changer.reset();
  EXPECT_EQ(changer.currentImage(), "b.img");
  EXPECT_TRUE(changer.renameVolumeLabel("LABELLED"));
  EXPECT_EQ(changer.findVolumeLabel(), std::optional<std::string>("LABELLED   "));
  changer.releaseMedium();
  changer.reset();
  EXPECT_FALSE(changer.mediumPresent());  // c.img, a link, is passed over

  // An image swapped for a link after the changer reached it is still read
  // through the handle it was opened with, at every reset; L never writes
  // through the link, nor puts anything in its place.
  ImageChanger swapped(platform::hostMedia(), tmp / "changer");
  swapped.reset();
  ASSERT_EQ(swapped.currentImage(), "b.img");
  std::filesystem::rename(tmp / "changer/b.img", tmp / "b.img");
  std::filesystem::create_symlink(tmp / "elsewhere.img", tmp / "changer/b.img");
  // Taken after the move, so that the final comparison shows whether a write reached the original
  // image through the handle still open on it.
  const std::string moved = fat_test::readHostFile(tmp / "b.img");
  platform::DiskSpace space;
  for (int reset = 0; reset < 2; ++reset) {
    EXPECT_TRUE(swapped.diskSpace(space));
    EXPECT_EQ(swapped.findVolumeLabel(), std::optional<std::string>("LABELLED   "));
    swapped.reset();
  }
  EXPECT_FALSE(swapped.createVolumeLabel("WRITTEN"));
  // This is the telling attempt: a label exists, so creating one would be refused in any case,
  // whereas a rename would normally succeed.
  EXPECT_FALSE(swapped.renameVolumeLabel("WRITTEN"));
  EXPECT_EQ(fat_test::readHostFile(tmp / "elsewhere.img"), before);
  EXPECT_EQ(fat_test::readHostFile(tmp / "b.img"), moved);
  EXPECT_TRUE(std::filesystem::is_symlink(tmp / "changer/b.img"));
}

TEST(FatMediaDrive, RecognisesImagesDevicesAndChangers) {
  FAT_TEST_NEEDS_TOOLS();
  fat_test::TempDir tmp;
  ASSERT_TRUE(makeImage(tmp / "one.img", kFormats[6], "SINGLE"));
  std::filesystem::create_directories(tmp / "changer");
  // A folder whose name starts with a dot does not stop its parent from being a changer, while the
  // ordinary file NOTES.TXT in mixed does.
  std::filesystem::create_directories(tmp / "changer/.cache");
  ASSERT_TRUE(makeImage(tmp / "changer/x.img", kFormats[6], "CHANGED"));
  std::filesystem::create_directories(tmp / "plain/UTIL");
  fat_test::writeHostFile(tmp / "plain/README.TXT", "text");
  std::filesystem::create_directories(tmp / "mixed");
  ASSERT_TRUE(makeImage(tmp / "mixed/x.img", kFormats[6], "MIXED"));
  fat_test::writeHostFile(tmp / "mixed/NOTES.TXT", "text");
  std::filesystem::create_directories(tmp / "empty");

  auto single = openMediaDrive(platform::hostMedia(), tmp / "one.img");
  ASSERT_TRUE(single);
  EXPECT_EQ(single->findVolumeLabel(), std::optional<std::string>("SINGLE     "));
  auto changer = openMediaDrive(platform::hostMedia(), tmp / "changer");
  ASSERT_TRUE(changer);
  // A changer has no image in place until its first reset; the drive for a single image answers
  // without one.
  changer->reset();
  EXPECT_EQ(changer->findVolumeLabel(), std::optional<std::string>("CHANGED    "));
  EXPECT_FALSE(openMediaDrive(platform::hostMedia(), tmp / "plain"));
  EXPECT_FALSE(openMediaDrive(platform::hostMedia(), tmp / "mixed"));
  EXPECT_FALSE(openMediaDrive(platform::hostMedia(), tmp / "empty"));
  EXPECT_FALSE(openMediaDrive(platform::hostMedia(), tmp / "missing.img"));
  EXPECT_FALSE(openMediaDrive(platform::hostMedia(), "/dev/null"));  // a character device
}

/// A loop device over an image file, detached (and unmounted) at the end.
class LoopDevice {
 public:
  // Leaves the device name empty when not run as root or when losetup gives no device. Callers
  // must check for that and skip their test.
  explicit LoopDevice(const std::string& image) {
    if (::geteuid() != 0) return;
    std::string out = capture("losetup -f --show " + q(image));
    while (!out.empty() && out.back() == '\n') out.pop_back();
    // Accepts the output of losetup only if it names an existing block device, so that other text
    // is never taken for a device and passed to mount or dd.
    struct stat st {};
    if (::stat(out.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) device_ = out;
  }
  // A mounted device is still in use, so it is unmounted before it is detached.
  ~LoopDevice() {
    if (!mountPoint_.empty()) run("umount " + q(mountPoint_));
    if (!device_.empty()) run("losetup -d " + q(device_));
  }
  const std::string& device() const { return device_; }
  bool mountAt(const std::string& dir) {
    if (!run("mount " + q(device_) + " " + q(dir))) return false;
    // Remembered only after a successful mount, so the destructor never unmounts something this
    // object did not mount.
    mountPoint_ = dir;
    return true;
  }
  bool unmount() {
    bool ok = run("umount " + q(mountPoint_));
    // After a failed attempt the mount point is kept, and the destructor tries again.
    if (ok) mountPoint_.clear();
    return ok;
  }

 private:
  std::string device_, mountPoint_;
};

TEST(FatBlockDevice, ReadsAndLabelsAnUnmountedDevice) {
  FAT_TEST_NEEDS_TOOLS();
  fat_test::TempDir tmp;
  std::string image = tmp / "floppy.img";
  ASSERT_TRUE(makeImage(image, kFormats[6], "ON DEVICE"));
  ASSERT_TRUE(populate(tmp, image));
  // Declared after tmp and therefore destroyed before it: the device is detached while its image
  // file is still there.
  LoopDevice loop(image);
  if (loop.device().empty()) GTEST_SKIP() << "no loop device (needs root and losetup)";
  EXPECT_FALSE(host::blockDeviceMounted(loop.device()));
  auto drive = openMediaDrive(platform::hostMedia(), loop.device());
  ASSERT_TRUE(drive);
  EXPECT_EQ(drive->findVolumeLabel(), std::optional<std::string>("ON DEVICE  "));
  EXPECT_EQ(namesOf(searchAll(*drive, "\\UTIL\\SUB\\*.*", 0)),
            std::vector<std::string>{"DEEP.DAT"});
  ASSERT_TRUE(drive->renameVolumeLabel("RELABELED"));
  // The reset makes the next answer come from the device itself.
  drive->reset();
  EXPECT_EQ(drive->findVolumeLabel(), std::optional<std::string>("RELABELED  "));
}

// A device is written in place: the root directory entry first, then the
// boot sector's copy. Cut off between the two, the disk has its new label
// where DOS reads it, and dosfstools finds nothing wrong but the copy,
// which it repairs from the root directory.
TEST(FatBlockDevice, ALabelCutOffMidwayIsNewWhereDosReadsIt) {
  FAT_TEST_NEEDS_TOOLS();
  if (!run("command -v fsck.fat")) GTEST_SKIP() << "fsck.fat missing";
  fat_test::TempDir tmp;
  std::string image = tmp / "floppy.img", pristine = tmp / "pristine.img";
  ASSERT_TRUE(
      run("mkfs.fat -C -n OLDLABEL " + q(image) + " 1440 && cp " + q(image) + " " + q(pristine)));
  LoopDevice loop(image);
  if (loop.device().empty()) GTEST_SKIP() << "no loop device (needs root and losetup)";
  const std::string& device = loop.device();
  // Opens a new drive on each call, so a run never starts with what an earlier one had read.
  auto relabel = [&] {
    auto drive = openMediaDrive(platform::hostMedia(), device);
    drive->renameVolumeLabel("NEWLABEL");
  };
  struct Case {
    // Counts from 1 and stops the run before that step takes effect: at 1 neither place is
    // written, at 2 only the root directory.
    size_t killAt;  // 0: not killed
    const char* root;
    const char* boot;
  } cases[] = {
      {1, "OLDLABEL", "OLDLABEL"}, {2, "NEWLABEL", "OLDLABEL"}, {0, "NEWLABEL", "NEWLABEL"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.killAt);
    ASSERT_TRUE(run("dd status=none conv=fsync if=" + q(pristine) + " of=" + q(device)));
    EXPECT_EQ(step_test::stepsOf(relabel), (std::vector<std::string>{"write", "write"}));
    // Restores the old disk again, so that the interrupted run starts from OLDLABEL just as the
    // recorded one did.
    ASSERT_TRUE(run("dd status=none conv=fsync if=" + q(pristine) + " of=" + q(device)));
    // There are only two steps, so 99 is never reached: the run then completes and the result is
    // false.
    EXPECT_EQ(step_test::killedAtStep(c.killAt ? c.killAt : 99, relabel), c.killAt != 0);
    std::string copy = tmp / "copy.img";
    // Copies what the device holds into a plain file, which the tools can examine and fsck.fat can
    // repair without touching the device.
    ASSERT_TRUE(run("dd status=none if=" + q(device) + " of=" + q(copy)));
    EXPECT_EQ(fat_test::mlabelShows(copy), c.root);
    std::string boot = fat_test::readHostFile(copy).substr(43, 11);
    EXPECT_EQ(boot, std::string(c.boot) + std::string(11 - std::strlen(c.boot), ' '));
    EXPECT_EQ(openMediaDrive(platform::hostMedia(), device)->findVolumeLabel(),
              std::optional<std::string>(std::string(c.root) + "   "));
    // One side has to be a std::string, or the two pointers would be compared instead of the text.
    if (std::string(c.root) == c.boot) {
      EXPECT_TRUE(run("fsck.fat -n " + q(copy) + " >/dev/null"));
      continue;
    }
    std::string said = capture("fsck.fat -n " + q(copy) + " 2>&1");
    EXPECT_NE(said.find("Auto-copying volume label from root directory to boot sector"),
              std::string::npos)
        << said;
    // The two commands are joined by a semicolon because fsck.fat also reports a non-zero status
    // when it has repaired something. Only the status of the second, checking run counts.
    ASSERT_TRUE(
        run("fsck.fat -a " + q(copy) + " >/dev/null; fsck.fat -n " + q(copy) + " >/dev/null"));
    EXPECT_EQ(fat_test::readHostFile(copy).substr(43, 11), "NEWLABEL   ");
  }
}

TEST(FatBlockDevice, NeverWritesAMountedDevice) {
  fat_test::TempDir tmp;
  std::string image = tmp / "ext.img";
  // Any file system that can be mounted will do, since the test below works on single bytes of the
  // device and needs no FAT volume.
  if (!run("truncate -s 4M " + q(image) + " && mkfs.ext4 -q -F " + q(image))) {
    GTEST_SKIP() << "mkfs.ext4 missing";
  }
  LoopDevice loop(image);
  if (loop.device().empty()) GTEST_SKIP() << "no loop device (needs root and losetup)";
  std::filesystem::create_directories(tmp / "mnt");
  if (!loop.mountAt(tmp / "mnt")) GTEST_SKIP() << "mount not permitted";
  EXPECT_TRUE(host::blockDeviceMounted(loop.device()));
  // (Newer kernels refuse such a write themselves; the mount check is for
  // those that do not.)
  auto source = ImageFileSource::open(*platform::hostMedia(), loop.device());
  ASSERT_TRUE(source);
  uint8_t before = 0, after = 0;
  // ext4 leaves the first 1024 bytes of the device unused, so mounting and unmounting do not
  // change byte 0 by themselves.
  ASSERT_EQ(source->readAt(0, &before, 1), 1u);
  // The complement differs from the old value in all eight bits, so a write that went through
  // could not be missed.
  const uint8_t flipped = static_cast<uint8_t>(~before);
  EXPECT_FALSE(source->writeAt(0, &flipped, 1));
  ASSERT_TRUE(loop.unmount());
  EXPECT_FALSE(host::blockDeviceMounted(loop.device()));
  // Read again through the same source after unmounting, so a write that was merely held back
  // until then would show as well.
  ASSERT_EQ(source->readAt(0, &after, 1), 1u);
  EXPECT_EQ(after, before);
  EXPECT_FALSE(host::blockDeviceMounted("/dev/null"));
  EXPECT_FALSE(host::blockDeviceMounted(image));  // a plain file is no device
}

}  // namespace
}  // namespace media
