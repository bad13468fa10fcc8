/*
 * Exercises the disk reader on drives held in memory: first the naming rule alone, then several
 * readings through one reader. Reusing the reader is the point, since a disk left behind in its
 * catalogue would show up in the next result.
 */
#include "indexing/detached_reading.h"

#include <gtest/gtest.h>

#include "decoding/in_process_decoder.h"
#include "support/memory_drive.h"

namespace {

TEST(DetachedReading, AnUnlabelledDiskIsNamedByItsFileAsTypedAtE) {
  struct Case {
    const char* file;
    // Names are 11 characters, blank-padded: "two.dots.td0" loses just its last extension, and
    // "Disk 12 of 40" is cut after the blank that follows "OF".
    const char* name;
  } cases[] = {
      {"games.img", "GAMES      "},
      {"Disk 12 of 40.IMD", "DISK 12 OF "},
      {"no-extension", "NO-EXTENSIO"},
      {"two.dots.td0", "TWO.DOTS   "},
      {"caf\xC3\xA9.img", "CAF\x82       "},    // é is 82h in code page 437, and stays
      {"\xE2\x82\xAC uro.img", "_ URO      "},  // the euro sign has no place there
      {"a:b*c.img", "A_B_C      "},
      {".img", ".IMG       "},
  };
  for (const Case& k : cases) EXPECT_EQ(indexing::diskNameOfFile(k.file), k.name) << k.file;
}

TEST(DetachedReading, ReadsDiskAfterDiskIntoRecordsOfTheirOwn) {
  config::ConfigRecord settings;
  settings.indexRoot[0] = {'B', ':', '\\', 0};
  settings.indexPattern[0] = {'B', ':', '\\', '*', '.', '*', 0};
  settings.maxFiles = settings.maxSubdirs = 100;
  settings.maxDisks = 10;
  program::StartClock start;
  start.year = 1991;
  decoding::InProcessDecoder decoder;
  indexing::DetachedReader reader(
      settings, start, {100, 10, 100}, [] { return 100000u; }, decoder, nullptr);
  auto disk = [](const char* label) {
    auto d = std::make_unique<platform::MemoryDrive>();
    if (label) d->label = label;
    d->addFile("\\SUB\\X.TXT", "x");
    d->addFile("\\Y.TXT", "y");
    return d;
  };
  // The second round must give the same counts as the first, which fails if the catalogue was not
  // emptied in between.
  for (int round = 0; round < 2; ++round) {
    indexing::DetachedReading r =
        reader.read({disk("LABEL"), "file.img"}, indexing::DiskNames::Labels);
    ASSERT_EQ(r.outcome, indexing::DetachedReading::Outcome::Read);
    EXPECT_EQ(r.name, "LABEL      ");
    EXPECT_EQ(r.records.files.size(), 2u);
    EXPECT_EQ(r.records.dirs.size(), 1u);
    // The root's files are catalogued before a subdirectory is entered, so Y.TXT comes first and
    // X.TXT second.
    EXPECT_EQ(r.records.files[1].dir, 1) << "X.TXT is in the disk's first subdirectory";
    EXPECT_EQ(r.said, "") << "B:\\ has a subdirectory";
  }
  // The disk does have a label here; asking for file names must pass it over.
  indexing::DetachedReading byFile =
      reader.read({disk("LABEL"), "file.img"}, indexing::DiskNames::FileNames);
  EXPECT_EQ(byFile.name, "FILE       ");
  auto unformatted = std::make_unique<platform::MemoryDrive>();
  unformatted->space.sectorsPerCluster = 0xFFFF;
  unformatted->problems = {"no FAT file system"};
  indexing::DetachedReading refused =
      reader.read({std::move(unformatted), "x.img"}, indexing::DiskNames::Labels);
  EXPECT_EQ(refused.outcome, indexing::DetachedReading::Outcome::Refused);
  // The drive's own findings have to reach the caller, who gets no records for such a disk.
  EXPECT_EQ(refused.problems, std::vector<std::string>{"no FAT file system"});
}

}  // namespace
