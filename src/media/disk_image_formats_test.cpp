// Image files in the shapes collectors keep floppies in, made at test time
// from a raw image with dsktrans, zip, 7z, gzip and tar (and by hand for the
// two shapes no tool here writes), read back through the media drives and
// compared with the raw image entry for entry; what L may write on each;
// and changers over folders and packed files of mixed kinds.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "media/disk_image_file.h"
#include "media/fat_drive.h"
#include "media/fat_image_changer.h"
#include "media/media_drive.h"
#include "platform/write_steps.h"
#include "support/disk_image_test_tools.h"
#include "support/host_media.h"

namespace media {
namespace {

using disk_image_test::Shape;
using disk_image_test::ShapeInfo;
using fat_test::q;
using fat_test::run;

/// Everything a drive shows of its disk, one line per entry, with each
/// file's bytes.
std::vector<std::string> describe(platform::Drive& d) {
  std::vector<std::string> lines;
  platform::DiskSpace space;
  if (!d.diskSpace(space)) return {"no disk"};
  lines.push_back("space " + std::to_string(space.sectorsPerCluster) + " " +
                  std::to_string(space.bytesPerSector) + " " + std::to_string(space.totalClusters) +
                  " " + std::to_string(space.availableClusters));
  lines.push_back("label " + d.findVolumeLabel().value_or("(none)"));
  std::vector<std::string> dirs{"\\"};
  for (size_t i = 0; i < dirs.size(); ++i) {
    auto search =
        d.findFirst(dirs[i] + "*.*", platform::kHidden | platform::kSystem | platform::kDirectory);
    if (!search) continue;
    platform::FoundEntry e;
    while (search->next(e)) {
      std::string name = e.name;
      std::string line = dirs[i] + name + " " + std::to_string(e.attributes) + " " +
                         std::to_string(e.date) + " " + std::to_string(e.time) + " " +
                         std::to_string(e.size);
      if (e.attributes & platform::kDirectory) {
        if (name != "." && name != "..") dirs.push_back(dirs[i] + name + "\\");
      } else if (auto f = d.open(dirs[i] + name, platform::OpenMode::Read)) {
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
  auto expected = openMediaDrive(platform::hostMedia(), raw);
  auto drive = openMediaDrive(platform::hostMedia(), shaped);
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
                         [](const auto& test_info) { return std::string(test_info.param.name); });

/// True for the shapes whose label L can change.
bool writable(Shape s) { return s == Shape::ImageDisk || s == Shape::CopyQM || s == Shape::Ldbs; }

/// libdsk's name for a sector image shape.
const char* driverOf(Shape s) {
  switch (s) {
    case Shape::ImageDisk:
      return "imd";
    case Shape::CopyQM:
      return "copyqm";
    case Shape::Ldbs:
      return "ldbs";
    default:
      return "";
  }
}

TEST_P(DiskImageShapes, LabelIsWrittenBackWhereTheFormatAllowsIt) {
  const Shape shape = GetParam().shape;
  const std::string before = fat_test::readHostFile(shaped);
  auto drive = openMediaDrive(platform::hostMedia(), shaped);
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
  std::vector<std::string> want = describe(*openMediaDrive(platform::hostMedia(), raw));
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

/// Images made at test time with their own labels, for the changers.
class MixedChangerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FAT_TEST_NEEDS_TOOLS();
    for (const char* tool : {"dsktrans", "zip"}) {
      if (!disk_image_test::haveTool(tool)) GTEST_SKIP() << tool << " missing";
    }
  }
  /// A 720K image labelled `label`, made in the work folder as `name`.
  std::string labelled(const std::string& name, const char* label) {
    std::string image = work / name;
    EXPECT_TRUE(run("mkfs.fat -C -n " + q(label) + " " + q(image) + " 720"));
    return image;
  }
  /// The labels a changer shows, image after image, and how it names them.
  std::vector<std::string> walk(ImageChanger& changer) {
    std::vector<std::string> seen;
    changer.reset();
    while (changer.mediumPresent()) {
      platform::DiskSpace space;
      std::string line = changer.currentImage() + " ";
      line += changer.diskSpace(space) ? changer.findVolumeLabel().value_or("(none)") : "(no disk)";
      for (const std::string& p : changer.takeProblems()) line += " [" + p + "]";
      seen.push_back(line);
      changer.releaseMedium();
      changer.reset();
    }
    return seen;
  }
  fat_test::TempDir work, folder;
};

TEST_F(MixedChangerTest, FolderTakesEveryKindInNameOrderWithPackedImagesInPlace) {
  std::string one = labelled("one.img", "ONE"), two = labelled("two.img", "TWO");
  std::string three = labelled("three.img", "THREE"), four = labelled("four.img", "FOUR");
  std::string five = labelled("five.img", "FIVE");
  ASSERT_TRUE(run("cp " + q(one) + " " + q(folder / "a-raw.img")));
  ASSERT_TRUE(disk_image_test::dsktrans(two, folder / "b-imagedisk.IMD", "imd"));
  ASSERT_TRUE(disk_image_test::dsktrans(three, folder / "c-teledisk.td0", "tele"));
  // A packed file contributes its images in their name order.
  ASSERT_TRUE(run("cd " + q(work.path()) +
                  " && cp five.img z-last.img && cp four.img a-first.img"
                  " && zip -q " +
                  q(folder / "d-pair.zip") + " z-last.img a-first.img"));
  fat_test::writeHostFile(work / "README.TXT", "no image here");
  ASSERT_TRUE(
      run("cd " + q(work.path()) + " && zip -q " + q(folder / "e-words.zip") + " README.TXT"));
  ASSERT_TRUE(ImageChanger::isChangerFolder(*platform::hostMedia(), folder.path()));
  auto drive = openMediaDrive(platform::hostMedia(), folder.path());
  ASSERT_TRUE(drive);
  auto* changer = dynamic_cast<ImageChanger*>(drive.get());
  ASSERT_TRUE(changer);
  EXPECT_EQ(walk(*changer), (std::vector<std::string>{
                                "a-raw.img ONE        ",
                                "b-imagedisk.IMD TWO        ",
                                "c-teledisk.td0 THREE      ",
                                "d-pair.zip/a-first.img FOUR       ",
                                "d-pair.zip/z-last.img FIVE       ",
                            }));
  // An image added after the last one goes in at the next reset; a packed
  // file refused as a whole stands in the changer as a disk that says why.
  ASSERT_TRUE(run("python3 -c \"import zipfile; z=zipfile.ZipFile('" + folder / "f-bomb.zip" +
                  "','w',zipfile.ZIP_DEFLATED); z.writestr('x.img', bytes(1 << 25))\""));
  ASSERT_TRUE(disk_image_test::dsktrans(one, folder / "g-late.cqm", "copyqm"));
  changer->reset();
  EXPECT_EQ(changer->currentImage(), "f-bomb.zip");
  platform::DiskSpace space;
  EXPECT_FALSE(changer->diskSpace(space));
  EXPECT_EQ(changer->takeProblems(),
            std::vector<std::string>{
                "the packed file is refused: its image x.img would unpack to more than 3 MB"});
  changer->reset();
  EXPECT_EQ(changer->currentImage(), "g-late.cqm");
  EXPECT_EQ(changer->findVolumeLabel(), std::optional<std::string>("ONE        "));
}

TEST_F(MixedChangerTest, PackedFileOfSeveralImagesIsAChangerOfOneIsADisk) {
  labelled("b.img", "SECOND");
  labelled("a.ima", "FIRST");
  ASSERT_TRUE(disk_image_test::dsktrans(labelled("c.img", "THIRD"), work / "c.imd", "imd"));
  ASSERT_TRUE(run("cd " + q(work.path()) + " && zip -q " + q(folder / "set.zip") +
                  " b.img a.ima c.imd && zip -q " + q(folder / "single.zip") + " b.img"));
  auto set = openMediaDrive(platform::hostMedia(), folder / "set.zip");
  auto* changer = dynamic_cast<ImageChanger*>(set.get());
  ASSERT_TRUE(changer);
  EXPECT_EQ(walk(*changer),
            (std::vector<std::string>{"set.zip/a.ima FIRST      ", "set.zip/b.img SECOND     ",
                                      "set.zip/c.imd THIRD      "}));
  auto single = openMediaDrive(platform::hostMedia(), folder / "single.zip");
  ASSERT_TRUE(single);
  EXPECT_FALSE(dynamic_cast<ImageChanger*>(single.get()));
  for (int round = 0; round < 2; ++round) {
    single->releaseMedium();
    single->reset();
    EXPECT_TRUE(single->mediumPresent());
    EXPECT_EQ(single->findVolumeLabel(), std::optional<std::string>("SECOND     "));
  }
  // An image unpacked into memory is never written back.
  const std::string before = fat_test::readHostFile(folder / "single.zip");
  EXPECT_FALSE(single->renameVolumeLabel("NEW"));
  EXPECT_EQ(fat_test::readHostFile(folder / "single.zip"), before);
}

// The limits the README states are the ones applied: a thousand 2.88 MB
// floppies in one zip (almost 3 GB unpacked) are a changer of a thousand
// disks, unpacked one at a time; a thousand and one are refused.
TEST_F(MixedChangerTest, AThousandHighDensityFloppiesInOneZip) {
  std::string image = work / "ed.img";
  ASSERT_TRUE(run("mkfs.fat -C -n ED " + q(image) + " 2880"));
  const std::string make = work / "make.py";
  fat_test::writeHostFile(
      make,
      "import sys,zipfile\n"
      "d=open(sys.argv[1],'rb').read()\n"
      "z=zipfile.ZipFile(sys.argv[2],'w',zipfile.ZIP_DEFLATED,compresslevel=1)\n"
      "[z.writestr('disk%04d.img' % i, d) for i in range(int(sys.argv[3]))]\n");
  ASSERT_TRUE(run("python3 " + q(make) + " " + q(image) + " " + q(folder / "many.zip") + " 1000"));
  auto drive = openMediaDrive(platform::hostMedia(), folder / "many.zip");
  auto* changer = dynamic_cast<ImageChanger*>(drive.get());
  ASSERT_TRUE(changer);
  std::vector<std::string> seen = walk(*changer);
  ASSERT_EQ(seen.size(), 1000u);
  EXPECT_EQ(seen.front(), "many.zip/disk0000.img ED         ");
  EXPECT_EQ(seen.back(), "many.zip/disk0999.img ED         ");

  ASSERT_TRUE(run("python3 " + q(make) + " " + q(image) + " " + q(folder / "more.zip") + " 1001"));
  drive = openMediaDrive(platform::hostMedia(), folder / "more.zip");
  platform::DiskSpace space;
  EXPECT_FALSE(drive->diskSpace(space));
  EXPECT_EQ(
      drive->takeProblems(),
      std::vector<std::string>{"the packed file is refused: it holds more than 1000 disk images"});
}

// What the changer reaches is opened once, as it reaches it, beneath its
// folder: a link or a fifo swapped in for a file just before that is
// passed over, never followed and never waited on; one swapped in after it
// changes nothing, as the file is read through its handle from then on.
TEST_F(MixedChangerTest, WhatIsSwappedInAsTheChangerReachesAFileIsNeverOpened) {
  labelled("a.img", "AAA");
  ASSERT_TRUE(run("cp " + q(work / "a.img") + " " + q(folder / "a.img")));
  labelled("z1.img", "Z1");
  labelled("z2.img", "Z2");
  labelled("e1.img", "EVIL1");
  labelled("e2.img", "EVIL2");
  ASSERT_TRUE(run("cd " + q(work.path()) + " && zip -q " + q(folder / "set.zip") +
                  " z1.img z2.img && zip -q " + q(work / "evil.zip") + " e1.img e2.img"));
  ASSERT_TRUE(run("cp " + q(labelled("c.img", "CCC")) + " " + q(folder / "c.img")));
  ASSERT_EQ(::mkfifo((folder / "b.img").c_str(), 0644), 0);  // there from the start
  ASSERT_TRUE(ImageChanger::isChangerFolder(*platform::hostMedia(), folder.path()));
  const std::string set = fat_test::readHostFile(folder / "set.zip");
  const std::string c = fat_test::readHostFile(folder / "c.img");
  auto restore = [&] {
    std::filesystem::remove(folder / "set.zip");
    std::filesystem::remove(folder / "c.img");
    fat_test::writeHostFile(folder / "set.zip", set);
    fat_test::writeHostFile(folder / "c.img", c);
  };
  ::alarm(60);  // an open that waits would hang the test here

  struct Case {
    const char* what;
    std::string step;
    std::function<void()> swap;
    std::vector<std::string> walked;
  } cases[] = {
      {"a link to a packed file outside",
       "open set.zip",
       [&] {
         std::filesystem::remove(folder / "set.zip");
         std::filesystem::create_symlink(work / "evil.zip", folder / "set.zip");
       },
       {"a.img AAA        ", "c.img CCC        "}},  // b.img, a fifo, is passed over
      {"a link to an image outside",
       "open c.img",
       [&] {
         std::filesystem::remove(folder / "c.img");
         std::filesystem::create_symlink(work / "e1.img", folder / "c.img");
       },
       {"a.img AAA        ", "set.zip/z1.img Z1         ", "set.zip/z2.img Z2         "}},
      {"a fifo",
       "open c.img",
       [&] {
         std::filesystem::remove(folder / "c.img");
         ASSERT_EQ(::mkfifo((folder / "c.img").c_str(), 0644), 0);
       },
       {"a.img AAA        ", "set.zip/z1.img Z1         ", "set.zip/z2.img Z2         "}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    restore();
    ImageChanger changer(platform::hostMedia(), folder.path());
    platform::setStepHook([&](const std::string& step) {
      if (step == k.step) k.swap();
    });
    EXPECT_EQ(walk(changer), k.walked);
    platform::setStepHook(nullptr);
  }

  // Swapped after the changer opened it: every reset, and the packed
  // file's next image, still come from the file it opened.
  restore();
  ImageChanger changer(platform::hostMedia(), folder.path());
  changer.reset();
  ASSERT_EQ(changer.currentImage(), "a.img");
  changer.releaseMedium();
  changer.reset();
  ASSERT_EQ(changer.currentImage(), "c.img");
  changer.releaseMedium();
  changer.reset();
  ASSERT_EQ(changer.currentImage(), "set.zip/z1.img");
  std::filesystem::remove(folder / "set.zip");
  std::filesystem::create_symlink(work / "evil.zip", folder / "set.zip");
  for (int reset = 0; reset < 2; ++reset) {
    EXPECT_EQ(changer.findVolumeLabel(), std::optional<std::string>("Z1         "));
    changer.reset();
  }
  changer.releaseMedium();
  changer.reset();
  EXPECT_EQ(changer.currentImage(), "set.zip/z2.img");
  EXPECT_EQ(changer.findVolumeLabel(), std::optional<std::string>("Z2         "));
  ::alarm(0);
}

}  // namespace
}  // namespace media
