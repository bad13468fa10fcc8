// One decoder process for all a program decodes: the images a changer
// brings in one after another (SPACE after SPACE) and the archives the
// scan reads through the platform.

#include <gtest/gtest.h>

#include <memory>

#include "drives/drive_mapping.h"
#include "host/decoder_process.h"
#include "host/posix_media_host.h"
#include "host/posix_platform.h"
#include "support/disk_image_test_tools.h"

namespace drives {
namespace {

TEST(DecoderSharing, AChangerBringsImageAfterImageInThroughOneDecoderProcess) {
  FAT_TEST_NEEDS_TOOLS();
  if (!disk_image_test::haveDsktrans()) GTEST_SKIP() << "dsktrans missing";
  fat_test::TempDir tmp;
  ASSERT_TRUE(fat_test::run("mkdir " + fat_test::q(tmp / "set")));
  for (const char* label : {"ONE", "TWO", "THREE"}) {
    const std::string raw = tmp / (std::string(label) + ".img");
    ASSERT_TRUE(fat_test::run("mformat -C -f 1440 -v " + std::string(label) + " -i " +
                              fat_test::q(raw) + " ::"));
    ASSERT_TRUE(
        disk_image_test::dsktrans(raw, tmp / ("set/" + std::string(label) + ".IMD"), "imd"));
  }
  auto decoder = std::make_shared<host::DecoderProcess>();
  auto mapper = std::make_unique<MediaDriveMapper>(host::makePosixMediaHost(decoder));
  std::unique_ptr<platform::Drive> changer = mapper->driveFor(tmp / "set");
  ASSERT_NE(changer, nullptr);
  std::vector<std::string> labels;
  for (int i = 0; i < 3; ++i) {
    changer->reset();
    platform::DiskSpace space;
    ASSERT_TRUE(changer->diskSpace(space));
    labels.push_back(changer->findVolumeLabel().value_or("?"));
    changer->releaseMedium();
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"ONE        ", "THREE      ", "TWO        "}));
  EXPECT_EQ(decoder->starts(), 1);

  // The platform's decoder, for the archives on a disk, is the same one.
  platform::Decoder* drives = mapper->decoder();
  auto os = host::makePosixPlatform(std::move(mapper));
  EXPECT_EQ(&os->decoder(), drives);
  EXPECT_EQ(drives, decoder.get());
}

}  // namespace
}  // namespace drives
