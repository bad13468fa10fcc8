// The A command over image files of every shape: the catalogue built from
// an image converted with dsktrans, or packed with zip, 7z, gzip or tar,
// is the one built from the raw image it was made from, record for record
// (the catalogue files written from the two are the same bytes), and so is
// what A prints on the way.

#include <gtest/gtest.h>

#include "catalogue/catalogue_file.h"
#include "indexing/add_disks.h"
#include "media/media_drive.h"
#include "program/program.h"
#include "support/disk_image_test_tools.h"
#include "support/host_media.h"
#include "support/memory_drive.h"
#include "support/test_platform.h"

namespace {

using disk_image_test::ShapeInfo;

/// The scripted platform with drive A served by the media drive of a host
/// path, as DRVO_A would map it.
class ImageDrivePlatform : public platform::TestPlatform {
 public:
  explicit ImageDrivePlatform(const std::string& path) {
    std::shared_ptr<platform::Drive> a = media::openMediaDrive(platform::hostMedia(), path);
    mapped_ = a != nullptr;
    if (a) attachDrive('A', std::move(a));
  }
  bool mapped() const { return mapped_; }

 private:
  bool mapped_ = false;
};

/// What A makes of the disk image at `path`: the screen, and the bytes of
/// the catalogue file written afterwards.
struct Indexed {
  std::string screen;
  std::string catalogue;
};

Indexed indexImage(const std::string& path) {
  auto os = std::make_unique<ImageDrivePlatform>(path);
  EXPECT_TRUE(os->mapped()) << path;
  Indexed out;
  if (!os->mapped()) return out;
  program::Program p(*os);
  p.cfg.extractArc = 1;
  catalogue::allocateCatalogue(p.cat, p.cfg.maxFiles, p.cfg.maxDisks, p.cfg.maxSubdirs);
  p.start.year = 1990;
  p.start.month = 5;
  p.start.day = 17;
  os->type(" x");
  indexing::addDisks(p);
  out.screen = os->takeScreen();
  std::string bytes;
  long unlimited = -1;
  platform::StringFile file(&bytes, &unlimited, false);
  EXPECT_TRUE(catalogue::writeCatalogue(p.cat, file));
  out.catalogue = bytes;
  return out;
}

class DiskImageCatalogue : public ::testing::TestWithParam<ShapeInfo> {};

TEST_P(DiskImageCatalogue, EqualsTheRawImagesRecordForRecord) {
  FAT_TEST_NEEDS_TOOLS();
  if (!disk_image_test::haveTool(GetParam().tool) || !disk_image_test::haveDsktrans()) {
    GTEST_SKIP() << GetParam().tool << " missing";
  }
  fat_test::TempDir tmp;
  const std::string raw = tmp / "raw.img";
  ASSERT_TRUE(disk_image_test::makePopulatedImage(tmp, raw));
  const std::string shaped = tmp / GetParam().file;
  ASSERT_TRUE(disk_image_test::makeShape(GetParam().shape, raw, shaped));

  Indexed want = indexImage(raw);
  ASSERT_NE(want.screen.find("Volume name: PRESERVED  \n"), std::string::npos) << want.screen;
  ASSERT_GT(want.catalogue.size(), 200u);
  Indexed got = indexImage(shaped);
  EXPECT_EQ(got.screen, want.screen);
  EXPECT_TRUE(got.catalogue == want.catalogue) << "the catalogue files differ";
}

INSTANTIATE_TEST_SUITE_P(Shapes, DiskImageCatalogue, ::testing::ValuesIn(disk_image_test::kShapes),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
