// W on a real host directory behind a drive letter, with links and second
// names planted where it writes: nothing outside the drive is ever written,
// and a planted scratch name never stops a write.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "host/host_directory_drive.h"
#include "platform/drive.h"
#include "setup/catalogue_file_dialogue.h"
#include "support/catalogue_fixture.h"
#include "support/forwarding_drive.h"
#include "support/temp_dir.h"

namespace catalogue {
namespace {

using setup::loadCatalogue;
using setup::readCatalogue;
using setup::saveCatalogue;

namespace fs = std::filesystem;

/// A catalogue with one disk, and drive Q: mapped to base/disk.
class HostWriteTest : public ::testing::Test, public testing_support::CatalogueFixture {
 protected:
  void SetUp() override {
    ASSERT_FALSE(base_.path().empty());
    fs::create_directory(disk());
    fs::create_directory(outside());
    os.attachDrive('Q', std::make_shared<host::HostDirectoryDrive>(disk(), true));
    os.env["DRVODIR"] = "Q:DRAVENTO.DIR";
    VolumeEntry work;
    std::strcpy(work.name, "WORK       ");
    cat.volumes.push_back(work);
    cat.unsaved = true;
  }
  std::string disk() const { return base_ / "disk"; }
  std::string outside() const { return base_ / "outside"; }
  static void put(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  static std::string contents(const std::string& path) {
    if (fs::is_directory(path)) return "<directory>";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<none>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string fresh() const { return testing_support::writeToText(cat).bytes; }
  testing_support::TempDir base_{"dravento-write-"};
};

TEST_F(HostWriteTest, PlantedLinksAndSecondNamesNeverTakeTheWriteOutside) {
  const char* kPrompt = "\nName of output file (default Q:DRAVENTO.DIR): \n";
  const std::string kWritten = "Old file renamed Q:DRAVENTO.BAK\nWritten to disk\n";
  const std::string kErase = "\aUnable to erase old .BAK file, new file not saved\n";
  struct Case {
    const char* what;
    std::function<void(const std::string& disk, const std::string& outside)> plant;
    std::string screen;  // after the prompt
    bool written;        // DRAVENTO.DIR holds the new catalogue
    std::string backup;  // what DRAVENTO.BAK holds afterwards
  } cases[] = {
      {"a dangling link at the first scratch name",
       [](const std::string& d, const std::string& o) {
         fs::create_symlink(o + "/made", d + "/~DRV0000.TMP");
       },
       kWritten, true, "previous"},
      {"a link to a file outside at the first scratch name",
       [](const std::string& d, const std::string& o) {
         fs::create_symlink(o + "/victim", d + "/~DRV0000.TMP");
       },
       kWritten, true, "previous"},
      {"a second name of a file outside at the scratch name",
       [](const std::string& d, const std::string& o) {
         fs::create_hard_link(o + "/victim", d + "/~DRV0000.TMP");
       },
       kWritten, true, "previous"},
      {"the catalogue a second name of a file outside",
       [](const std::string& d, const std::string& o) {
         fs::remove(d + "/DRAVENTO.DIR");
         fs::create_hard_link(o + "/victim", d + "/DRAVENTO.DIR");
       },
       kWritten, true, "victim"},
      {"a directory as the .BAK",
       [](const std::string& d, const std::string&) { fs::create_directory(d + "/DRAVENTO.BAK"); },
       kErase, false, "<directory>"},
      {"a link to a file outside as the .BAK",
       [](const std::string& d, const std::string& o) {
         fs::create_symlink(o + "/victim", d + "/DRAVENTO.BAK");
       },
       kErase, false, "victim"},
      {"a link to a file outside as the catalogue",
       [](const std::string& d, const std::string& o) {
         fs::remove(d + "/DRAVENTO.DIR");
         fs::create_symlink(o + "/victim", d + "/DRAVENTO.DIR");
       },
       "\aUnable to open file Q:DRAVENTO.DIR for output\n", false, "<none>"},
  };
  for (const Case& c : cases) {
    fs::remove_all(disk());
    fs::remove_all(outside());
    fs::create_directory(disk());
    fs::create_directory(outside());
    // The drive holds its root open: the new directory is a new mapping.
    os.attachDrive('Q', std::make_shared<host::HostDirectoryDrive>(disk(), true));
    put(disk() + "/DRAVENTO.DIR", "previous");
    put(outside() + "/victim", "victim");
    c.plant(disk(), outside());
    const std::string before = contents(disk() + "/DRAVENTO.DIR");
    os.resetDisks();
    os.type("\r");
    saveCatalogue(cat, con, true);
    EXPECT_EQ(os.takeScreen(), kPrompt + c.screen) << c.what;
    EXPECT_EQ(contents(disk() + "/DRAVENTO.DIR"), c.written ? fresh() : before) << c.what;
    EXPECT_EQ(contents(disk() + "/DRAVENTO.BAK"), c.backup) << c.what;
    EXPECT_EQ(contents(outside() + "/victim"), "victim") << c.what;
    EXPECT_FALSE(fs::exists(outside() + "/made")) << c.what;
    // Only what was planted may be left beside the catalogue: no scratch file.
    for (const auto& entry : fs::directory_iterator(disk())) {
      std::string name = entry.path().filename();
      if (name.rfind("~DRV", 0) == 0) {
        EXPECT_TRUE(entry.is_symlink()) << c.what << ": " << name;
      }
    }
  }
}

/// A host directory drive that runs `beforeReplace` as a replace begins.
class HookedDrive : public platform::ForwardingDrive {
 public:
  using ForwardingDrive::ForwardingDrive;
  std::function<void()> beforeReplace;
  bool replaceFile(const std::string& from, const std::string& to) override {
    if (beforeReplace) beforeReplace();
    return ForwardingDrive::replaceFile(from, to);
  }
};

// Two programs write their catalogues to one host directory at the same
// moment, the first killed as it is about to move its file in: the locks
// of the scratch files keep each program's file its own, so the second's
// "Written to disk" is true of its own catalogue, and the next W removes
// what the killed one left.
TEST(HostWrites, TwoProgramsWritingAtOnceKeepTheirOwnFiles) {
  testing_support::TempDir dir("dravento-race-");
  ASSERT_FALSE(dir.path().empty());
  struct Program {
    testing_support::CatalogueFixture f;
    std::shared_ptr<HookedDrive> drive;
    explicit Program(const std::string& path, uint32_t size)
        : drive(std::make_shared<HookedDrive>(
              std::make_shared<host::HostDirectoryDrive>(path, true))) {
      f.os.attachDrive('Q', drive);
      f.os.env["DRVODIR"] = "Q:DRAVENTO.DIR";
      VolumeEntry v;
      std::strcpy(v.name, "DISK       ");
      f.cat.volumes.push_back(v);
      FileEntry file;
      std::strcpy(file.name, "A");
      file.size = size;
      f.cat.appendFile(file);
    }
    std::string bytes() const { return testing_support::writeToText(f.cat).bytes; }
    void write() {
      f.os.type("\r");
      saveCatalogue(f.cat, f.con, true);
    }
  };
  Program killed(dir.path(), 1), writer(dir.path(), 2);
  auto contents = [&](const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return in ? s.str() : std::string("<none>");
  };
  auto scratchFiles = [&] {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      n += entry.path().filename().string().rfind("~DRV", 0) == 0;
    }
    return n;
  };
  std::ofstream(dir / "DRAVENTO.DIR", std::ios::binary) << "previous";
  killed.drive->beforeReplace = [] { throw platform::PowerCut{}; };
  writer.drive->beforeReplace = [&] {
    writer.drive->beforeReplace = nullptr;
    EXPECT_THROW(killed.write(), platform::PowerCut);
  };
  writer.write();
  EXPECT_EQ(writer.f.os.takeScreen(),
            "\nName of output file (default Q:DRAVENTO.DIR): \n"
            "Old file renamed Q:DRAVENTO.BAK\nWritten to disk\n");
  EXPECT_EQ(contents("DRAVENTO.DIR"), writer.bytes());
  EXPECT_EQ(contents("DRAVENTO.BAK"), "previous");
  EXPECT_EQ(scratchFiles(), 2);  // what the killed program left: its file, the older backup

  killed.drive->beforeReplace = nullptr;
  writer.write();
  EXPECT_EQ(scratchFiles(), 0);
  EXPECT_EQ(contents("DRAVENTO.DIR"), writer.bytes());
}

}  // namespace
}  // namespace catalogue
