// L on an image file is one replacement: killed at any step of it, the image
// is the old one or the new one, sound for dosfstools with the same label
// in the root directory and the boot sector; what a killed run left beside
// it is removed at the next start, but never what a running one holds; and
// someone who may write the folder can never turn the write onto another
// file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "host/host_image_file.h"
#include "media/media_drive.h"
#include "support/disk_image_test_tools.h"
#include "support/host_media.h"
#include "support/step_test_tools.h"

namespace media {
namespace {

namespace fs = std::filesystem;
using fat_test::q;
using fat_test::run;

enum class Kind { Fat, ImageDisk };

/// One way to change a label: on what image, behind what drive.
struct Setup {
  const char* name;
  Kind kind;
  bool labelled;  // the disk has a label to rename; else one is made
  bool changer;   // the image is in a changer's folder; else mapped itself
};

const Setup kSetups[] = {
    {"FatRenamed", Kind::Fat, true, false},
    {"FatCreated", Kind::Fat, false, false},
    {"FatInAChanger", Kind::Fat, true, true},
    {"ImageDiskRenamed", Kind::ImageDisk, true, false},
    {"ImageDiskCreatedInAChanger", Kind::ImageDisk, false, true},
};

/// What the tools see of an image.
struct Seen {
  std::string root;  // the label in the root directory, "" for none
  std::string boot;  // the boot sector's copy, blanks cut
  bool sound = false;
};

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

/// The names in a folder.
std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
  return names;
}

bool isCopyName(const std::string& name) {
  return name.rfind(host::kImageCopyPrefix, 0) == 0 &&
         name.size() == std::string(host::kImageCopyPrefix).size() + 6;
}

class LabelChange : public ::testing::TestWithParam<Setup> {
 protected:
  void SetUp() override {
    FAT_TEST_NEEDS_TOOLS();
    if (!run("command -v fsck.fat")) GTEST_SKIP() << "fsck.fat missing";
    if (GetParam().kind == Kind::ImageDisk && !disk_image_test::haveDsktrans()) {
      GTEST_SKIP() << "dsktrans missing";
    }
    const std::string raw = work / "raw.img";
    ASSERT_TRUE(run("mkfs.fat -C " + std::string(GetParam().labelled ? "-n OLDLABEL " : "") +
                    q(raw) + " 720"));
    fat_test::writeHostFile(work / "NOTE.TXT", std::string(3000, 'n'));
    ASSERT_TRUE(run("mcopy -i " + q(raw) + " " + q(work / "NOTE.TXT") + " ::NOTE.TXT"));
    imageName = GetParam().kind == Kind::Fat ? "disk.img" : "disk.imd";
    if (GetParam().kind == Kind::Fat) {
      pristine = fat_test::readHostFile(raw);
    } else {
      ASSERT_TRUE(disk_image_test::dsktrans(raw, work / "disk.imd", "imd"));
      pristine = fat_test::readHostFile(work / "disk.imd");
    }
    oldLabel = GetParam().labelled ? "OLDLABEL" : "";
  }
  void TearDown() override {
    host::useAnonymousCopies(true);
    platform::setStepHook(nullptr);
  }

  /// A fresh folder with the pristine image in it.
  std::string freshFolder() {
    std::string folder = work / ("f" + std::to_string(folders++));
    fs::create_directory(folder);
    fat_test::writeHostFile(folder + "/" + imageName, pristine);
    ::chmod((folder + "/" + imageName).c_str(), 0640);
    return folder;
  }
  /// The drive on the image, as the program makes it at its start.
  std::unique_ptr<platform::Drive> start(const std::string& folder) {
    auto drive = openMediaDrive(platform::hostMedia(),
                                GetParam().changer ? folder : folder + "/" + imageName);
    if (drive) drive->reset();
    return drive;
  }
  /// L on the image in `folder`: true when the drive said it was done.
  bool relabel(const std::string& folder) {
    auto drive = start(folder);
    if (!drive) return false;
    return GetParam().labelled ? drive->renameVolumeLabel("NEWLABEL")
                               : drive->createVolumeLabel("NEWLABEL");
  }
  Seen look(const std::string& folder) {
    std::string raw = folder + "/" + imageName;
    if (GetParam().kind == Kind::ImageDisk) {
      raw = work / "look.img";
      fs::remove(raw);
      if (!disk_image_test::dsktransToRaw(folder + "/" + imageName, "imd", raw)) return {};
    }
    Seen seen;
    seen.root = fat_test::mlabelShows(raw);
    if (seen.root.find("no label") != std::string::npos) seen.root.clear();
    seen.boot = trimmed(fat_test::readHostFile(raw).substr(43, 11));
    seen.sound = run("fsck.fat -n " + q(raw) + " >/dev/null");
    return seen;
  }
  /// The image is wholly the old one or wholly the new one.
  void expectOldOrNew(const Seen& seen, const std::string& what) {
    EXPECT_TRUE(seen.sound) << what;
    if (seen.root == "NEWLABEL") {
      EXPECT_EQ(seen.boot, "NEWLABEL") << what;
    } else {
      EXPECT_EQ(seen.root, oldLabel) << what;
      EXPECT_EQ(seen.boot, GetParam().labelled ? oldLabel : "NO NAME") << what;
    }
  }

  fat_test::TempDir work;
  std::string imageName, pristine, oldLabel;
  int folders = 0;
};

TEST_P(LabelChange, KilledAtAnyStepTheImageIsTheOldOrTheNewOne) {
  for (bool anonymous : {true, false}) {
    host::useAnonymousCopies(anonymous);
    const std::string scratch = freshFolder();
    std::vector<std::string> steps = step_test::stepsOf([&] { relabel(scratch); });
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(steps.back(), "rename");
    for (size_t n = 1; n <= steps.size() + 1; ++n) {
      const std::string what = std::string(anonymous ? "anonymous" : "named") +
                               " copy, killed before step " + std::to_string(n) +
                               (n <= steps.size() ? " (" + steps[n - 1] + ")" : " (none)");
      const std::string folder = freshFolder();
      EXPECT_EQ(step_test::killedAtStep(n, [&] { relabel(folder); }), n <= steps.size()) << what;
      const Seen seen = look(folder);
      expectOldOrNew(seen, what);
      if (n > steps.size()) {
        EXPECT_EQ(seen.root, "NEWLABEL") << what;
      }
      for (const std::string& name : namesIn(folder)) {
        EXPECT_TRUE(name == imageName || isCopyName(name)) << what << ": " << name;
      }
      // The next start removes what the killed run left, and reads the
      // image the tools see.
      auto drive = start(folder);
      ASSERT_TRUE(drive) << what;
      EXPECT_EQ(namesIn(folder), std::set<std::string>{imageName}) << what;
      EXPECT_EQ(trimmed(drive->findVolumeLabel().value_or("")), seen.root) << what;
    }
  }
}

// The copy a running change holds is never taken by another program's
// start; copies nobody holds are, and only the program's own.
TEST_P(LabelChange, TheNextStartLeavesACopyThatARunningChangeHolds) {
  for (bool anonymous : {true, false}) {
    host::useAnonymousCopies(anonymous);
    const std::string folder = freshFolder();
    const std::string legacy = "." + imageName + ".Ab12Cd";  // as earlier versions named copies
    const std::string notOurs = "." + imageName + ".notes";
    fat_test::writeHostFile(folder + "/" + legacy, "left by an earlier version");
    fat_test::writeHostFile(folder + "/" + notOurs, "a note of the user's");
    fat_test::writeHostFile(folder + "/.dravento-copy-Zz9Zz9", "left by a killed run");
    step_test::PausedChange change("rename", [&] { return relabel(folder); });
    ASSERT_TRUE(change.paused());
    std::set<std::string> held;
    for (const std::string& name : namesIn(folder)) {
      if (isCopyName(name) && name != ".dravento-copy-Zz9Zz9") held.insert(name);
    }
    ASSERT_EQ(held.size(), 1u);
    auto other = start(folder);  // another instance starts meanwhile
    std::set<std::string> expected{imageName, notOurs, *held.begin()};
    EXPECT_EQ(namesIn(folder), expected);
    EXPECT_TRUE(change.finish());
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{imageName, notOurs}));
    EXPECT_EQ(look(folder).root, "NEWLABEL");
    struct stat st {};
    ASSERT_EQ(::stat((folder + "/" + imageName).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
  }
}

// Whatever someone who may write the folder puts where the change makes
// its copy, at whatever step, the change writes nothing but its own copy:
// another image of the user's is never written, and the change says it
// failed unless its own copy is what stands under the image's name.
TEST_P(LabelChange, NothingPlantedBesideTheImageIsEverWritten) {
  enum class Plant { Symlink, SecondName, OtherImage };
  for (bool anonymous : {true, false}) {
    host::useAnonymousCopies(anonymous);
    const std::string scratch = freshFolder();
    std::vector<std::string> steps = step_test::stepsOf([&] { relabel(scratch); });
    for (Plant plant : {Plant::Symlink, Plant::SecondName, Plant::OtherImage}) {
      for (size_t n = 1; n <= steps.size(); ++n) {
        const std::string what = std::string(anonymous ? "anonymous" : "named") + " copy, plant " +
                                 std::to_string(static_cast<int>(plant)) + " at step " +
                                 std::to_string(n) + " (" + steps[n - 1] + ")";
        const std::string folder = freshFolder();
        const std::string victim = folder + "/victim.imd";
        fat_test::writeHostFile(victim, "another image of the user's");
        ::chmod(victim.c_str(), 0600);
        size_t seen = 0;
        platform::setStepHook([&](const std::string&) {
          if (++seen != n) return;
          for (const std::string& name : namesIn(folder)) {
            if (name == imageName || name == "victim.imd") continue;
            const std::string at = folder + "/" + name;
            fs::remove(at);
            if (plant == Plant::Symlink) fs::create_symlink(victim, at);
            if (plant == Plant::SecondName) fs::create_hard_link(victim, at);
            if (plant == Plant::OtherImage) fat_test::writeHostFile(at, "planted");
          }
        });
        const bool done = relabel(folder);
        platform::setStepHook(nullptr);
        EXPECT_EQ(fat_test::readHostFile(victim), "another image of the user's") << what;
        struct stat v {
        }, image{};
        ASSERT_EQ(::stat(victim.c_str(), &v), 0);
        EXPECT_EQ(v.st_mode & 0777, 0600u) << what;
        ASSERT_EQ(::lstat((folder + "/" + imageName).c_str(), &image), 0);
        if (done) {
          EXPECT_TRUE(S_ISREG(image.st_mode)) << what;
          EXPECT_NE(image.st_ino, v.st_ino) << what;
          EXPECT_EQ(look(folder).root, "NEWLABEL") << what;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Images, LabelChange, ::testing::ValuesIn(kSetups),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
}  // namespace media
