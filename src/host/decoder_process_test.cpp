// The decoder process as the programs use it: one process for image after
// image; an image that crashes it fails alone and a new process reads the
// next; a request beyond its bounds fails the same way.

#include "host/decoder_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/disk_image_test_tools.h"

namespace {

using platform::DiskImageKind;

std::vector<uint8_t> fixture(const std::string& name) {
  return disk_image_test::readBytes(std::string(std::getenv("DRAVENTO_SOURCE_DIR")) +
                                    "/tests/fixtures/decoder/" + name);
}

class DecoderProcessTest : public ::testing::Test {
 protected:
  // Builds the same disk twice, as raw sectors and as an ImageDisk file made from them, so that
  // the raw file is the known answer for a decoding. A skip or a failed assertion here keeps the
  // test body from running.
  void SetUp() override {
    FAT_TEST_NEEDS_TOOLS();
    if (!disk_image_test::haveDsktrans()) GTEST_SKIP() << "dsktrans missing";
    ASSERT_TRUE(
        fat_test::run("mformat -C -f 1440 -v SOUND -i " + fat_test::q(tmp_ / "raw.img") + " ::"));
    ASSERT_TRUE(disk_image_test::dsktrans(tmp_ / "raw.img", tmp_ / "disk.imd", "imd"));
    imd_ = disk_image_test::readBytes(tmp_ / "disk.imd");
    raw_ = disk_image_test::readBytes(tmp_ / "raw.img");
  }
  /// True when `d` decodes the ImageDisk image to the raw one.
  bool decodesSound(host::DecoderProcess& d) {
    // The sizes are compared first because std::equal reads as many bytes from the decoded image
    // as raw_ has.
    platform::DecodedSectorImage out = d.decode(imd_, DiskImageKind::ImageDisk);
    return out.ok && out.size() == raw_.size() && std::equal(raw_.begin(), raw_.end(), out.data());
  }
  fat_test::TempDir tmp_;
  std::vector<uint8_t> imd_, raw_;
};

TEST_F(DecoderProcessTest, OneProcessDecodesImageAfterImage) {
  host::DecoderProcess d;
  EXPECT_EQ(d.pid(), -1) << "started by the first request";
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(decodesSound(d)) << i;
  EXPECT_EQ(d.starts(), 1);
  EXPECT_GT(d.pid(), 0);
}

TEST_F(DecoderProcessTest, AnImageThatCrashesItFailsAloneAndANewOneReadsTheNext) {
  host::DecoderProcess d;
  ASSERT_TRUE(decodesSound(d));
  platform::DecodedSectorImage crashed = d.decode(fixture("CRASH.CQM"), DiskImageKind::CopyQM);
  EXPECT_FALSE(crashed.ok);
  EXPECT_EQ(crashed.failure, "the decoder crashed on it");
  EXPECT_EQ(d.pid(), -1) << "not tried again";
  EXPECT_TRUE(decodesSound(d));
  // One start for the first image and one after the crash; a second try at the crashing image
  // would have made it three.
  EXPECT_EQ(d.starts(), 2);
}

TEST_F(DecoderProcessTest, ARequestBeyondItsBoundsFailsAlone) {
  // Each case sets one bound and leaves the others at their defaults, so only that bound can be
  // passed. The 1440 KB disk decodes to 1474560 bytes, far above 100000.
  struct Case {
    host::DecoderLimits limits;
    const char* failure;
  } cases[] = {
      {{.maxOutputBytes = 100000}, "the decoder gave back too much"},
      {{.timeoutMilliseconds = 0}, "the decoder did not finish in time"},
  };
  for (const Case& k : cases) {
    host::DecoderProcess d(k.limits);
    platform::DecodedSectorImage out = d.decode(imd_, DiskImageKind::ImageDisk);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.failure, k.failure);
    EXPECT_EQ(d.pid(), -1);
  }
}

TEST(DecoderProgram, IsStartedByTheProgramsOnly) {
  const std::string program = host::decoderProgram();
  ASSERT_FALSE(program.empty());
  // Run from a shell with an empty input, the decoder must refuse with exit status 2. A shell that
  // cannot find the program gives 127, so 2 also shows that it ran.
  EXPECT_EQ(WEXITSTATUS(std::system((fat_test::q(program) + " </dev/null 2>/dev/null").c_str())),
            2);
}

}  // namespace
