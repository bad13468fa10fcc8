// Image files in the shapes collectors keep floppies in, made at test time
// from a raw image with dsktrans, zip, 7z, gzip and tar (and by hand for the
// two shapes no tool here writes), read back through the media drives and
// compared with the raw image entry for entry; what L may write on each;
// and changers over folders and packed files of mixed kinds.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/disk_image_file.h"
#include "platform/disk_image_test_tools.h"
#include "platform/fat_drive.h"
#include "platform/fat_image_changer.h"
#include "platform/media_drive.h"

namespace platform {
namespace {

using disk_image_test::Shape;
using disk_image_test::ShapeInfo;
using fat_test::q;
using fat_test::run;

/// Everything a drive shows of its disk, one line per entry, with each
/// file's bytes.
std::vector<std::string> describe(Drive& d) {
  std::vector<std::string> lines;
  DiskSpace space;
  if (!d.diskSpace(space)) return {"no disk"};
  lines.push_back("space " + std::to_string(space.sectorsPerCluster) + " " +
                  std::to_string(space.bytesPerSector) + " " + std::to_string(space.totalClusters) +
                  " " + std::to_string(space.availableClusters));
  lines.push_back("label " + d.findVolumeLabel().value_or("(none)"));
  std::vector<std::string> dirs{"\\"};
  for (size_t i = 0; i < dirs.size(); ++i) {
    auto search = d.findFirst(dirs[i] + "*.*", kHidden | kSystem | kDirectory);
    if (!search) continue;
    FoundEntry e;
    while (search->next(e)) {
      std::string name = e.name;
      std::string line = dirs[i] + name + " " + std::to_string(e.attributes) + " " +
                         std::to_string(e.date) + " " + std::to_string(e.time) + " " +
                         std::to_string(e.size);
      if (e.attributes & kDirectory) {
        if (name != "." && name != "..") dirs.push_back(dirs[i] + name + "\\");
      } else if (auto f = d.open(dirs[i] + name, OpenMode::Read)) {
        std::string bytes(e.size + 1, '\0');
        bytes.resize(f->read(bytes.data(), bytes.size()));
        line += " " + std::to_string(std::hash<std::string>{}(bytes));
      }
      lines.push_back(line);
    }
  }
  for (const std::string& p : d.takeProblems()) lines.push_back("problem " + p);
  return lines;
}

class DiskImageShapes : public ::testing::TestWithParam<ShapeInfo> {
 protected:
  void SetUp() override {
    FAT_TEST_NEEDS_TOOLS();
    if (!disk_image_test::haveTool(GetParam().tool) || !disk_image_test::haveDsktrans()) {
      GTEST_SKIP() << GetParam().tool << " missing";
    }
    raw = tmp / "raw.img";
    ASSERT_TRUE(disk_image_test::makePopulatedImage(tmp, raw));
    shaped = tmp / GetParam().file;
    ASSERT_TRUE(disk_image_test::makeShape(GetParam().shape, raw, shaped));
  }
  fat_test::TempDir tmp;
  std::string raw, shaped;
};

TEST_P(DiskImageShapes, ReadLikeTheRawImage) {
  auto expected = openMediaDrive(raw);
  auto drive = openMediaDrive(shaped);
  ASSERT_TRUE(expected);
  ASSERT_TRUE(drive);
  std::vector<std::string> want = describe(*expected);
  ASSERT_GT(want.size(), 10u);
  EXPECT_EQ(describe(*drive), want);
  // A reset reads the file afresh, to the same result.
  drive->reset();
  EXPECT_EQ(describe(*drive), want);
}

INSTANTIATE_TEST_SUITE_P(Shapes, DiskImageShapes, ::testing::ValuesIn(disk_image_test::kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

/// True for the shapes whose label L can change.
bool writable(Shape s) { return s == Shape::ImageDisk || s == Shape::CopyQM || s == Shape::Ldbs; }

/// libdsk's name for a sector image shape.
const char* driverOf(Shape s) {
  switch (s) {
    case Shape::ImageDisk: return "imd";
    case Shape::CopyQM: return "copyqm";
    case Shape::Ldbs: return "ldbs";
    default: return "";
  }
}

TEST_P(DiskImageShapes, LabelIsWrittenBackWhereTheFormatAllowsIt) {
  const Shape shape = GetParam().shape;
  const std::string before = fat_test::readHostFile(shaped);
  auto drive = openMediaDrive(shaped);
  ASSERT_TRUE(drive);
  ASSERT_EQ(drive->findVolumeLabel(), std::optional<std::string>("PRESERVED  "));
  if (!writable(shape)) {
    EXPECT_FALSE(drive->renameVolumeLabel("CHANGED"));
    EXPECT_EQ(fat_test::readHostFile(shaped), before);
    drive->reset();
    EXPECT_EQ(drive->findVolumeLabel(), std::optional<std::string>("PRESERVED  "));
    return;
  }
  // Without its owner's write permission the image is write-protected.
  ASSERT_EQ(::chmod(shaped.c_str(), 0444), 0);
  EXPECT_FALSE(drive->renameVolumeLabel("CHANGED"));
  EXPECT_EQ(fat_test::readHostFile(shaped), before);
  ASSERT_EQ(::chmod(shaped.c_str(), 0640), 0);
  ASSERT_TRUE(drive->renameVolumeLabel("CHANGED"));
  EXPECT_NE(fat_test::readHostFile(shaped), before);
  struct stat st {};
  ASSERT_EQ(::stat(shaped.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  drive->reset();
  EXPECT_EQ(drive->findVolumeLabel(), std::optional<std::string>("CHANGED    "));
  // The image is still one that libdsk reads, and the disk in it one that
  // mtools and dosfstools find sound, with the new label in both places.
  std::string back = tmp / "back.img";
  ASSERT_TRUE(disk_image_test::dsktransToRaw(shaped, driverOf(shape), back));
  EXPECT_EQ(fat_test::mlabelShows(back), "CHANGED");
  EXPECT_EQ(fat_test::readHostFile(back).substr(43, 11), "CHANGED    ");
  EXPECT_TRUE(run("fsck.fat -n " + q(back)));
  // Nothing but the label changed.
  std::vector<std::string> want = describe(*openMediaDrive(raw));
  std::vector<std::string> got = describe(*drive);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    if (want[i].rfind("label ", 0) == 0) continue;
    EXPECT_EQ(got[i], want[i]);
  }
  // No copy is left beside the image.
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(tmp.path())) {
    files += e.path().filename().string()[0] == '.';
  }
  EXPECT_EQ(files, 0u);
}

}  // namespace
}  // namespace platform
