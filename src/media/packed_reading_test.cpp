// A packed file read from its start to reach any image (a .tar.gz) is read
// once for all its images, not once more for each: the images met while
// it is listed are kept, and the rest come several in one reading.

#include <gtest/gtest.h>

#include <atomic>

#include "media/disk_image_file.h"
#include "media/fat_image_changer.h"
#include "media/packed_images.h"
#include "support/disk_image_test_tools.h"
#include "support/host_media.h"

namespace media {
namespace {

using fat_test::q;
using fat_test::run;

/// A held file that counts the bytes read from it.
class CountedFile : public platform::ImageFile {
 public:
  explicit CountedFile(std::shared_ptr<platform::ImageFile> file) : file_(std::move(file)) {}
  const std::string& name() const override { return file_->name(); }
  bool blockDevice() const override { return false; }
  uint64_t size() const override { return file_->size(); }
  int64_t readAt(uint64_t offset, void* buffer, size_t n) const override {
    int64_t k = file_->readAt(offset, buffer, n);
    if (k > 0) read += static_cast<uint64_t>(k);
    return k;
  }
  bool patch(const std::vector<platform::Patch>&) override { return false; }
  bool replaceWith(const std::vector<uint8_t>&) override { return false; }
  bool mayChange() const override { return false; }
  mutable std::atomic<uint64_t> read{0};

 private:
  std::shared_ptr<platform::ImageFile> file_;
};

TEST(PackedReading, ATarGzIsReadOnceForAllItsImages) {
  FAT_TEST_NEEDS_TOOLS();
  fat_test::TempDir tmp;
  std::string names;
  for (int i = 0; i < 30; ++i) {
    const std::string name = "disk" + std::to_string(10 + i) + ".img";
    ASSERT_TRUE(
        run("mformat -C -f 360 -v D" + std::to_string(10 + i) + " -i " + q(tmp / name) + " ::"));
    names += " " + name;
  }
  ASSERT_TRUE(run("cd " + q(tmp.path()) + " && tar czf set.tgz" + names));
  auto media = platform::hostMedia();

  struct Case {
    size_t keep;      // bytes kept while it is listed
    double readings;  // how often the file is read in all, at most
  } cases[] = {{kKeptPackedBytes, 1.1}, {0, 2.1}};
  for (const Case& k : cases) {
    std::shared_ptr<platform::ImageFile> file;
    ASSERT_TRUE(media->openImage(tmp / "set.tgz", true, file).ok());
    auto counted = std::make_shared<CountedFile>(file);
    std::shared_ptr<PackedFile> packed = PackedFile::open(*media, counted, k.keep);
    ASSERT_EQ(packed->listing().images.size(), 30u);
    ImageChanger* changer = nullptr;
    auto drive = ImageChanger::forPackedFile(media, packed);
    changer = drive.get();
    for (int i = 0; i < 30; ++i) {
      changer->reset();
      ASSERT_EQ(changer->findVolumeLabel(), "D" + std::to_string(10 + i) + "        ") << i;
      changer->releaseMedium();
    }
    EXPECT_LE(static_cast<double>(counted->read), k.readings * static_cast<double>(file->size()))
        << "kept " << k.keep;
  }
}

}  // namespace
}  // namespace media
