// `dravento --add` over real image files: the catalogue it writes is the
// one the A command builds from the same disks, one SPACE after another;
// names, replacements, refusals, full tables and Ctrl-C.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "config/config_defaults.h"
#include "dravento/command_line.h"
#include "indexing/add_disks.h"
#include "indexing/scan_notes.h"
#include "media/media_drive.h"
#include "program/program.h"
#include "setup/catalogue_file_dialogue.h"
#include "setup/config_file.h"
#include "setup/configure.h"
#include "setup/size_limits.h"
#include "support/disk_image_test_tools.h"
#include "support/host_media.h"
#include "support/memory_drive.h"
#include "support/noted_catalogue.h"
#include "support/test_platform.h"

namespace dravento {
namespace {

using fat_test::q;
using fat_test::run;

/// A folder of images of every kind a collection holds, in name order:
/// raw, ImageDisk, TeleDisk, one that crashes the decoder, a zip of two
/// images, one without a label, one with a sector missing, one that is no
/// image at all and one whose label an earlier one has.
struct Collection {
  fat_test::TempDir tmp;
  std::string folder = tmp / "disks";
  /// The keys that answer A for each disk in turn.
  std::string keys;

  bool make() {
    if (!run("mkdir -p " + q(folder) + " " + q(tmp / "work"))) return false;
    auto populated = [&](const std::string& name, const char* label) {
      return disk_image_test::makePopulatedImage(tmp, tmp / name, 1440, label);
    };
    // A.IMG: raw, with a ZIP archive among its files.
    if (!populated("a.img", "ALPHA") ||
        !run("cd " + q(tmp.path()) +
             " && cp readme NOTES.TXT && zip -q TOOLS.ZIP NOTES.TXT tool") ||
        !run("mcopy -i " + q(tmp / "a.img") + " " + q(tmp / "TOOLS.ZIP") + " ::TOOLS.ZIP") ||
        !run("cp " + q(tmp / "a.img") + " " + q(folder + "/A.IMG")))
      return false;
    keys += " ";
    // B.IMD: ImageDisk.
    if (!populated("b.img", "BRAVO") ||
        !disk_image_test::dsktrans(tmp / "b.img", folder + "/B.IMD", "imd"))
      return false;
    keys += " ";
    // C.TD0: TeleDisk.
    if (!populated("c.img", "CHARLIE") ||
        !disk_image_test::dsktrans(tmp / "c.img", folder + "/C.TD0", "tele"))
      return false;
    keys += " ";
    // C0.CQM: a CopyQM image that crashes the decoder: it alone is refused.
    if (!run("cp " +
             q(std::string(std::getenv("DRAVENTO_SOURCE_DIR")) +
               "/tests/fixtures/decoder/CRASH.CQM") +
             " " + q(folder + "/C0.CQM")))
      return false;
    keys += " ";
    // D.ZIP: two images, in their name order.
    if (!populated("d1.img", "DELTA1") || !populated("d2.img", "DELTA2") ||
        !run("cd " + q(tmp.path()) + " && zip -q " + q(folder + "/D.ZIP") + " d2.img d1.img"))
      return false;
    keys += "  ";
    // E.IMG: no label, named by its file as a user types it at E.
    if (!run("mformat -C -f 1440 -i " + q(folder + "/E.IMG") + " ::") ||
        !run("mcopy -i " + q(folder + "/E.IMG") + " " + q(tmp / "small") + " ::ONLY.TXT"))
      return false;
    keys += " eE\r";
    // F.IMD: a sector of the data area missing.
    if (!populated("f.img", "FOXTROT") ||
        !disk_image_test::dsktrans(tmp / "f.img", tmp / "f.imd", "imd"))
      return false;
    std::vector<uint8_t> imd = disk_image_test::readBytes(tmp / "f.imd");
    disk_image_test::ImdLayout layout = disk_image_test::imdLayout(imd);
    imd[layout.sectors.back()] = 0;  // "sector data unavailable"
    disk_image_test::writeBytes(folder + "/F.IMD", imd);
    keys += " ";
    // G.IMG: text, no image; A ends with the drive refused, and starts again.
    fat_test::writeHostFile(folder + "/G.IMG", "not a floppy\n");
    keys += " ";
    // H.IMG: labelled ALPHA too: it replaces A.IMG's disk.
    if (!run("cp " + q(tmp / "a.img") + " " + q(folder + "/H.IMG"))) return false;
    keys += " yx";
    return true;
  }
};

/// Settings both sides share: start-up's, with archive members read.
void settle(program::Program& p) {
  setup::setStartupSettings(p);
  p.cfg.extractArc = 1;
  setup::applyLimits(p, setup::SizeLimits{});
}

/// The catalogue file's bytes.
std::string fileBytes(const catalogue::Catalogue& cat) {
  std::string bytes;
  long unlimited = -1;
  platform::StringFile file(&bytes, &unlimited, false);
  EXPECT_TRUE(catalogue::writeCatalogue(cat, file));
  return bytes;
}

/// What the A command makes of the folder as a changer behind drive A,
/// SPACE after SPACE (and A again after a refused image); with `notes`,
/// the notes of a companion index with file contents read go in it.
std::string byTheACommand(const Collection& c,
                          std::map<std::string, std::string>* notes = nullptr) {
  platform::TestPlatform os;
  os.attachDrive('A', media::openMediaDrive(platform::hostMedia(), c.folder));
  program::Program p(os);
  settle(p);
  if (notes) indexing::keepNotes(p, true);
  p.start.year = os.date.year;
  p.start.month = os.date.month;
  p.start.day = os.date.day;
  os.type(c.keys);
  while (os.keysLeft() > 0) indexing::addDisks(p);
  if (notes) *notes = testing_support::notesByRecord(p.cat);
  return fileBytes(p.cat);
}

/// A scripted machine for the command line, its working directory in memory.
struct Shell {
  platform::TestPlatform os;
  Shell() {
    program::Program writer(os);
    settle(writer);
    setup::writeConfiguration(writer, "DRAVENTO.CNF");
    os.takeScreen();
  }
  int run(std::vector<std::string> args) {
    args.insert(args.begin(), "--add");
    return runCommandLine(os, args);
  }
  std::string out() { return os.takeScreen(); }
  std::string err() { return std::exchange(os.errorText(), {}); }
  std::string catalogue(const std::string& name = "DRAVENTO.DIR") {
    return os.host().contents("\\" + name).value_or("(none)");
  }
};

/// The summary line without its time.
std::string summaryOf(const std::string& out) {
  size_t at = out.rfind("Disks added: ");
  if (at == std::string::npos) return "(no summary)";
  std::string line = out.substr(at);
  size_t time = line.find("; time: ");
  return time == std::string::npos ? line : line.substr(0, time);
}

/// The tests over the whole collection, made once for each.
class AddCollection : public testing::Test {
 protected:
  void SetUp() override {
    FAT_TEST_NEEDS_TOOLS();
    if (!disk_image_test::haveDsktrans() || !disk_image_test::haveTool("zip")) {
      GTEST_SKIP() << "dsktrans or zip missing";
    }
    ASSERT_TRUE(c.make());
  }
  Collection c;
};

TEST_F(AddCollection, WritesTheCatalogueTheACommandBuildsDiskByDisk) {
  const std::string want = byTheACommand(c);
  ASSERT_GT(want.size(), 500u);

  Shell s;
  EXPECT_EQ(s.run({c.folder, "--jobs", "1"}), 1);
  EXPECT_TRUE(s.catalogue() == want) << "the catalogue files differ";
  const std::string out = s.out();
  const std::string d = c.folder + "/";
  EXPECT_EQ(out.substr(0, out.rfind("Disks added: ")),
            d + "C0.CQM: the CopyQM image cannot be read: the decoder crashed on it\n" + d +
                "F.IMD: Damaged disk, not read in full: cylinder 79, head 1, sector 18 is "
                "missing from the image (no data)\n" +
                d + "G.IMG: no FAT file system: the boot sector is cut short\n" +
                "Written to disk\n");
  EXPECT_EQ(summaryOf(out), "Disks added: 8, replaced: 1 (ALPHA), refused: 2; files: 49");
  EXPECT_EQ(s.err(), "");

  // Read four at a time, in whatever order they finish, the disks are
  // added in the same order: the same file, and the same report.
  for (const char* jobs : {"4", "16"}) {
    Shell side;
    EXPECT_EQ(side.run({c.folder, "--jobs", jobs}), 1);
    EXPECT_TRUE(side.catalogue() == want) << jobs << " at a time: the catalogue files differ";
    const std::string report = side.out();
    EXPECT_EQ(report.substr(0, report.rfind("Disks added: ")),
              out.substr(0, out.rfind("Disks added: ")));
  }
}

TEST_F(AddCollection, WithChecksumsTheIndexBesideHoldsWhatTheACommandNotes) {
  std::map<std::string, std::string> wantNotes;
  const std::string want = byTheACommand(c, &wantNotes);
  ASSERT_EQ(want, byTheACommand(c)) << "notes must leave the catalogue file as it is";

  std::string firstIndex;
  for (const char* jobs : {"1", "4"}) {
    Shell s;
    EXPECT_EQ(s.run({c.folder, "--checksums", "--jobs", jobs}), 1);
    s.out();
    EXPECT_TRUE(s.catalogue() == want) << jobs << " at a time: the catalogue files differ";
    const std::string index = s.catalogue("DRAVENTO.DIX");
    ASSERT_NE(index, "(none)");
    if (firstIndex.empty()) firstIndex = index;
    EXPECT_TRUE(index == firstIndex) << jobs << " at a time: the indexes differ";

    // Loaded back, every record has the notes the A command gave it.
    program::Program p(s.os);
    settle(p);
    ASSERT_EQ(setup::loadCatalogueFile(p.cat, p.con, "DRAVENTO.DIR",
                                       {p.cfg.maxFiles, p.cfg.maxDisks, p.cfg.maxSubdirs}),
              catalogue::LoadOutcome::Loaded);
    EXPECT_TRUE(p.cat.notes.kept);
    EXPECT_EQ(testing_support::notesByRecord(p.cat), wantNotes);
    // The raw image's checksum is that of its file.
    const std::vector<uint8_t> bytes = disk_image_test::readBytes(c.folder + "/H.IMG");
    const std::string alpha(bytes.begin(), bytes.end());
    bool found = false;
    for (const catalogue::VolumeEntry& v : p.cat.volumes) {
      const catalogue::DiskNotes* n = p.cat.notes.disk(v.notes);
      if (std::string(v.name, 5) != "ALPHA" || !n) continue;
      found = true;
      EXPECT_EQ(n->sourcePath, c.folder + "/H.IMG");
      EXPECT_EQ(n->image, testing_support::sumsOf(alpha));
    }
    EXPECT_TRUE(found);
  }
}

TEST(AddCommand, ReplacesADiskOfTheSameNameKeepingItsComments) {
  FAT_TEST_NEEDS_TOOLS();
  fat_test::TempDir tmp;
  ASSERT_TRUE(disk_image_test::makePopulatedImage(tmp, tmp / "util.img", 1440, "UTIL"));
  Shell s;
  ASSERT_EQ(s.run({tmp / "util.img"}), 0);
  s.out();
  // A comment on README.TXT, as the editor would leave it.
  {
    program::Program p(s.os);
    settle(p);
    ASSERT_EQ(setup::loadCatalogueFile(p.cat, p.con, "DRAVENTO.DIR",
                                       {p.cfg.maxFiles, p.cfg.maxDisks, p.cfg.maxSubdirs}),
              catalogue::LoadOutcome::Loaded);
    for (catalogue::FileEntry& f : p.cat.files) {
      if (std::string(f.name) == "README") f.comment = p.cat.addText("keep me");
    }
    s.os.host().removeFile("\\DRAVENTO.DIR");
    s.os.host().addFile("\\DRAVENTO.DIR", fileBytes(p.cat));
    s.os.takeScreen();
  }
  const std::string before = s.catalogue();
  ASSERT_EQ(s.run({tmp / "util.img", "--names", "label"}), 0);
  const std::string out = s.out();
  EXPECT_NE(out.find("Old file renamed DRAVENTO.BAK\n"), std::string::npos) << out;
  EXPECT_EQ(summaryOf(out), "Disks added: 1, replaced: 1 (UTIL), refused: 0; files: 6");
  EXPECT_EQ(s.catalogue("DRAVENTO.BAK"), before);
  EXPECT_EQ(s.catalogue(), before) << "the same disk again is the same catalogue";

  // Named by its file, it is a disk of its own.
  ASSERT_TRUE(run("cp " + q(tmp / "util.img") + " " + q(tmp / "other disk.img")));
  ASSERT_EQ(s.run({tmp / "other disk.img", "--names", "file"}), 0);
  EXPECT_EQ(summaryOf(s.out()), "Disks added: 1, replaced: 0, refused: 0; files: 6");
}

TEST(AddCommand, AFullTableOrAStopWritesNothing) {
  FAT_TEST_NEEDS_TOOLS();
  fat_test::TempDir tmp;
  ASSERT_TRUE(run("mkdir " + q(tmp / "disks")));
  for (const char* label : {"ONE", "TWO", "THREE"}) {
    ASSERT_TRUE(run("mformat -C -f 1440 -v " + std::string(label) + " -i " +
                    q(tmp / "disks/" + std::string(label) + ".IMG") + " ::"));
  }
  fat_test::writeHostFile(tmp / "disks/BAD.IMG", "text");
  {
    Shell s;
    program::Program writer(s.os);
    settle(writer);
    writer.cfg.maxDisks = 2;
    setup::writeConfiguration(writer, "DRAVENTO.CNF");
    s.os.takeScreen();
    EXPECT_EQ(s.run({tmp / "disks"}), 2);
    EXPECT_EQ(s.out(), tmp / "disks" +
                           "/BAD.IMG: no FAT file system: the boot sector is cut short\n" +
                           tmp / "disks" + "/TWO.IMG: Reached limit of 2 disks\n");
    EXPECT_EQ(s.err(),
              "dravento: the catalogue is full: DRAVENTO.DIR is not written; raise its limits "
              "with the O command\n");
    EXPECT_EQ(s.catalogue(), "(none)");
  }
  {
    // Ctrl-C while the run reports the first (refused) disk.
    Shell s;
    s.os.breakAfter(1);
    EXPECT_EQ(s.run({tmp / "disks"}), 130);
    EXPECT_EQ(s.err(), "dravento: stopped; DRAVENTO.DIR is not written\n");
    EXPECT_EQ(s.catalogue(), "(none)");
  }
}

TEST(AddCommand, ErrorsThatWriteNothing) {
  Shell s;
  s.os.host().addFile("\\DRAVENTO.DIR", "not a catalogue\n");
  EXPECT_EQ(s.run({"/nonexistent"}), 2);
  EXPECT_EQ(s.err(), "DRAVENTO.DIR is not a DRAVENTO database!\n");
  EXPECT_EQ(s.catalogue(), "not a catalogue\n");

  struct Case {
    std::vector<std::string> args;
    const char* problem;
  } cases[] = {
      {{}, "--add needs a disk image, a folder or a directory"},
      {{"x", "--jobs", "0"}, "--jobs needs a number from 1 to 256: 0"},
      {{"x", "--jobs", "many"}, "--jobs needs a number from 1 to 256: many"},
      {{"x", "--names", "size"}, "--names takes label or file: size"},
      {{"x", "--catalogue"}, "--catalogue needs a file name"},
      {{"x", "--checksums", "--checksums"}, "--checksums is given twice"},
      {{"x", "--sort", "1"}, "unknown argument: --sort"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(s.run(k.args), 2) << k.problem;
    const std::string err = s.err();
    EXPECT_EQ(err.substr(0, err.find('\n')), std::string("dravento: ") + k.problem);
  }
}

TEST(AddCommand, ControlCharactersOfAFileNameNeverReachTheTerminal) {
  fat_test::TempDir tmp;
  ASSERT_TRUE(run("mkdir " + q(tmp / "disks")));
  fat_test::writeHostFile(tmp / "disks/A\x1b[31mRED.IMG", "not a floppy\n");
  Shell s;
  EXPECT_EQ(s.run({tmp / "disks"}), 1);
  const std::string out = s.out();
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_EQ(out.substr(0, out.find('\n')),
            tmp / "disks/A_[31mRED.IMG: no FAT file system: the boot sector is cut short");
}

TEST(AddCommand, ASourceThatIsNotThereIsRefusedAndTheRestAdded) {
  FAT_TEST_NEEDS_TOOLS();
  fat_test::TempDir tmp;
  ASSERT_TRUE(run("mformat -C -f 1440 -v KEPT -i " + q(tmp / "kept.img") + " ::"));
  ASSERT_TRUE(run("mkdir " + q(tmp / "dir") + " && echo hi > " + q(tmp / "dir/NOTE.TXT")));
  Shell s;
  EXPECT_EQ(s.run({tmp / "gone.img", tmp / "kept.img", tmp / "dir", "--catalogue", "NEW.DIR"}), 1);
  const std::string out = s.out();
  EXPECT_EQ(out.substr(0, out.find('\n')), tmp / "gone.img" + ": no such file or directory");
  EXPECT_EQ(summaryOf(out), "Disks added: 2, replaced: 0, refused: 1; files: 1");
  EXPECT_NE(s.catalogue("NEW.DIR"), "(none)");
  EXPECT_EQ(s.catalogue(), "(none)");
}

}  // namespace
}  // namespace dravento
