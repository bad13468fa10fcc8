/*
 * Runs configureAtStartUp and configureByDialogue whole, with typed answers queued beforehand, and
 * checks the screen text, the settings in cfg and the table sizes in cat. Keys must be queued
 * before the call that consumes them, and keysLeft() at zero shows that no question was skipped.
 * screen() gives the output since it was last called, so a bare call drops earlier text. Where one
 * run depends on a file from another, the bytes are copied between two fixtures.
 */
#include "setup/configure.h"

#include <gtest/gtest.h>

#include <cstring>

#include "config/config_defaults.h"
#include "setup/categories.h"
#include "setup/config_file.h"
#include "support/dialogue_text.h"
#include "support/program_fixture.h"

namespace {

using namespace dialogue_text;
using testing_support::ProgramFixture;

/// A program as it stands before its first configuration: no tables yet.
void beforeStartUp(ProgramFixture& f) {
  // Emptying the catalogue makes the table sizes checked later the work of configureAtStartUp, not
  // something the fixture set up.
  f.p->cat = catalogue::Catalogue{};
  setup::setUpCategories(*f.p);
}

// The wording has to match character for character, line end included, because the first test
// compares the whole screen.
std::string notFound(const std::string& name) {
  return "Configuration file " + name + " not found, configuration unchanged\n";
}

TEST(StartUp, WithoutAFileRunsTheDialogueAndCanSaveTheDefaults) {
  ProgramFixture f;
  beforeStartUp(f);
  // The keys decline changes, accept the save and take the offered file name with Enter.
  f.os.type("n").type("y").type("\r");
  setup::configureAtStartUp(*f.p);
  EXPECT_EQ(f.screen(), std::string("\x1b[2h") + kNormal + kClear + notFound("DRAVENTO.CNF") +
                            defaultDisplay() + kChanges + yn('N', "n") + kSave + yn('N', "y") +
                            fileNamePrompt("DRAVENTO.CNF") + "\n");
  EXPECT_EQ(f.p->cat.maxFiles(), 3000);
  EXPECT_EQ(f.p->cat.maxDisks(), 300);
  EXPECT_EQ(f.p->cat.maxSubdirs(), 600);
  // The new catalogue counts one directory although no disk has been added.
  EXPECT_EQ(f.p->cat.dirCount(), 1);
  ASSERT_TRUE(f.os.host().contents("DRAVENTO.CNF"));
  // The parts add up to 154 bytes. The last two, 18 and 11, are also what the colour test below
  // uses to find its word from the end of the file.
  EXPECT_EQ(f.os.host().contents("DRAVENTO.CNF")->size(),
            32u + 11 + 2 + 12 + 26 + 37 + 5 + 18 + 11);
  EXPECT_EQ(f.os.keysLeft(), 0u);

  // The next run starts from that file and goes on to load a catalogue.
  ProgramFixture g;
  beforeStartUp(g);
  g.os.host().addFile("DRAVENTO.CNF", *f.os.host().contents("DRAVENTO.CNF"));
  g.os.memory = 100000;  // the file's limits win over the small-memory defaults
  // Escape answers the catalogue name prompt, which is reached only because the configuration file
  // was read.
  g.os.type("\x1b");
  setup::configureAtStartUp(*g.p);
  // The mode and colour sequence appears twice here: once for the defaults, before any file is
  // opened, and again for the file that was read. The run without a file shows it once.
  std::string expected = std::string("\x1b[2h") + kNormal + kClear + "\x1b[2h" + kNormal + kClear +
                         "Configuration initialized from file DRAVENTO.CNF\n";
  EXPECT_EQ(g.screen().substr(0, expected.size()), expected);
  EXPECT_EQ(g.p->cfg.maxFiles, 3000);
  EXPECT_EQ(g.p->cat.maxFiles(), 3000);
}

TEST(StartUp, SmallMemoryGivesTheSmallLimits) {
  ProgramFixture f;
  f.os.memory = 115500;
  // One n declines changes, the other declines the save.
  f.os.type("nn");
  setup::configureAtStartUp(*f.p);
  EXPECT_EQ(f.p->cfg.maxFiles, 1000);
  EXPECT_EQ(f.p->cfg.maxDisks, 100);
  EXPECT_EQ(f.p->cfg.maxSubdirs, 200);
  EXPECT_NE(f.screen().find("  Limit of  1000 files\n             100 disks\n"
                            "             200 subdirectories\n"),
            std::string::npos);
}

TEST(StartUp, DrvocnfNamesTheFileAndIsCompletedFromTheDefault) {
  ProgramFixture writer;
  // This width travels through the file and is checked after reading, which proves that the named
  // file was used.
  writer.p->cfg.printerWidth = 132;
  setup::writeConfiguration(*writer.p, "B:\\CFG\\MINE.CNF");
  ASSERT_FALSE(writer.os.drive('B').contents("\\CFG\\MINE.CNF"));  // no such directory yet
  writer.os.drive('B').addDirectory("\\CFG");
  // Drops the message of the failed first write, so that the empty screen checked below speaks for
  // the second write alone.
  writer.screen();
  setup::writeConfiguration(*writer.p, "B:\\CFG\\MINE.CNF");
  ASSERT_EQ(writer.screen(), "");

  ProgramFixture f;
  // Only the extension is missing, so .CNF is added and the lower case typed here stays in the
  // stored name and in the message.
  f.os.env["DRVOCNF"] = "b:\\cfg\\mine";
  f.os.drive('B').addDirectory("\\CFG");
  f.os.drive('B').addFile("\\CFG\\MINE.CNF", *writer.os.drive('B').contents("\\CFG\\MINE.CNF"));
  f.os.type("\x1b");
  setup::configureAtStartUp(*f.p);
  EXPECT_NE(f.screen().find("Configuration initialized from file b:\\cfg\\mine.CNF\n"),
            std::string::npos);
  EXPECT_EQ(f.p->cfg.printerWidth, 132);
  EXPECT_EQ(f.p->cfg.configFileName, "b:\\cfg\\mine.CNF");

  ProgramFixture g;
  // With a drive alone, the whole name comes from the default: C: becomes C:DRAVENTO.CNF.
  g.os.env["DRVOCNF"] = "C:";
  g.os.type("nn");
  setup::configureAtStartUp(*g.p);
  EXPECT_NE(g.screen().find(notFound("C:DRAVENTO.CNF")), std::string::npos);
}

TEST(StartUp, ADamagedFileLeadsIntoTheDialogueWithWhatWasRead) {
  ProgramFixture f;
  // The explicit length 4 keeps the zero bytes, at which a plain literal would end. The words are
  // stored low byte first, so they give 16 files and 32 disks. The data stops before the
  // subdirectory limit, which therefore keeps its default of 600.
  std::string bytes = "DRVCONFIG\n" + std::string("\x10\x00\x20\x00", 4);
  f.os.host().addFile("DRAVENTO.CNF", bytes);
  f.os.type("nn");
  setup::configureAtStartUp(*f.p);
  std::string screen = f.screen();
  EXPECT_NE(screen.find("\a\nError reading configuration file DRAVENTO.CNF,\n"
                        "possibly created by a previous version of DRAVENTO?\n"
                        "\nCurrent configuration info:\n"),
            std::string::npos);
  EXPECT_NE(screen.find("  Limit of    16 files\n              32 disks\n"
                        "             600 subdirectories\n"),
            std::string::npos);
  EXPECT_EQ(f.p->cat.maxFiles(), 16);
  EXPECT_EQ(f.p->cat.maxSubdirs(), 600);
}

TEST(StartUp, AColourOutOfRangeStillLoadsTheFileAndThenACatalogue) {
  // The defaults, with one colour word (the Highlights foreground) set to 9.
  ProgramFixture f;
  config::setStartupDefaults(f.p->cfg, f.os.coreLeft());
  setup::setUpCategories(*f.p);
  setup::writeConfiguration(*f.p, "DRAVENTO.CNF");
  std::string bytes = *f.os.host().contents("DRAVENTO.CNF");
  // The colour block is 18 bytes, followed by 11 more, and word 4 starts 8 bytes into it. In a
  // file of 154 bytes that is offset 154 - 29 + 8 = 133, the low byte of the word.
  bytes[bytes.size() - 11 - 18 + 2 * 4] = 9;

  ProgramFixture g;
  beforeStartUp(g);
  g.os.host().addFile("DRAVENTO.CNF", bytes);
  g.os.type("\x1b");  // at the catalogue name
  setup::configureAtStartUp(*g.p);
  EXPECT_EQ(g.screen(),
            std::string("\x1b[2h") + kNormal + kClear + "\x1b[2h" + kNormal + kClear +
                "Configuration initialized from file DRAVENTO.CNF\n"
                "\nName of input file (default DRAVENTO.DIR): \n*** Command aborted ***\n");
  // The 9 does not reach the settings: the second foreground is 7, and the file still counts as
  // read.
  EXPECT_EQ(g.p->cfg.colorFore, (std::array<int16_t, 3>{7, 7, 0}));
  EXPECT_EQ(g.os.keysLeft(), 0u);
}

TEST(SizeLimits, ChangingThemWithDisksInCoreAsksBeforeErasing) {
  for (bool erase : {false, true}) {
    ProgramFixture f;
    beforeStartUp(f);
    f.os.type("nn");
    setup::configureAtStartUp(*f.p);
    f.screen();
    catalogue::VolumeEntry disk;
    // Eleven characters padded with blanks plus the closing null make the 12 bytes copied.
    std::memcpy(disk.name, "DISK1      ", 12);
    f.p->cat.volumes.push_back(disk);

    // O: answer the questions, raising only the files limit.
    f.os.type("y").type("n").type("aa").type("4000\r");
    // The run of Enters leaves the remaining questions at their current values.
    f.os.type("\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r").type("nn");
    // The first key ends the dialogue, the second answers the erase question and the third
    // declines the save.
    f.os.type("n").type(erase ? "y" : "n").type("n");
    setup::configureByDialogue(*f.p);
    std::string screen = f.screen();
    EXPECT_NE(screen.find(std::string("\nSize limits cannot be changed with a database in core.\n"
                                      "Do you want to erase data in core? N\b") +
                          (erase ? "y\nFreeing previously used space, may take a while for "
                                   "large database...\n"
                                 : "n\n") +
                          kSave),
              std::string::npos)
        << screen;
    // Refusing puts 4000 back to 3000, so the setting still agrees with the tables, and the disk
    // stays. Accepting raises both to 4000 and leaves no disks.
    EXPECT_EQ(f.p->cfg.maxFiles, erase ? 4000 : 3000);
    EXPECT_EQ(f.p->cat.maxFiles(), erase ? 4000 : 3000);
    EXPECT_EQ(f.p->cat.volumeCount(), erase ? 0 : 1);
    EXPECT_EQ(f.os.keysLeft(), 0u);
  }
}

}  // namespace
