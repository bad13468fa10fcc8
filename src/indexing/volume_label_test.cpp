/*
 * Drives label reading and writing through a program fixture: a test sets a drive's label, queues
 * keys, runs the command, then compares the screen and the label left behind. The keys have to be
 * queued first, since the command reads them while it runs. One table of typed names serves both
 * the fixture's drives and real FAT images, so both are held to the same set of allowed
 * characters.
 */
#include "indexing/volume_label.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "host/host_directory_drive.h"
#include "indexing/directory_search.h"
#include "indexing/label_command.h"
#include "indexing/label_disk.h"
#include "media/fat_drive.h"
#include "support/fat_test_tools.h"
#include "support/host_media.h"
#include "support/program_fixture.h"

namespace {

using testing_support::ProgramFixture;

// Both patterns name drive B and must read alike, as only the first character counts. "TWO\nLINES"
// loses what follows the line end and is padded from 3 to 11 characters.
TEST(ReadLabel, PadsCutsAndReportsNone) {
  struct Case {
    std::optional<std::string> stored;
    std::optional<std::string> read;
  } cases[] = {
      {std::nullopt, std::nullopt},   {"WORK", "WORK       "},
      {"FULL LABEL1", "FULL LABEL1"}, {"TOO LONG A LABEL", "TOO LONG A "},
      {"TWO\nLINES", "TWO        "},  {"CR\rX", "CR         "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(none)"));
    ProgramFixture f;
    f.os.drive('B').label = c.stored;
    EXPECT_EQ(indexing::readLabel(*f.p, "B:\\*.*"), c.read);
    EXPECT_EQ(indexing::readLabel(*f.p, "B:\\"), c.read);
  }
}

TEST(DiskLabel, RenamesOrCreatesAndReportsEachFailure) {
  struct Case {
    const char* what;
    // The drive's label beforehand: with none the command creates one, otherwise it renames.
    std::optional<std::string> label;
    bool readOnly;
    const char* keys;
    // What follows the prompt. The code \x1b[K comes with the first character typed, so the empty
    // line row has none, and the twelfth character gets a bell in place of an echo.
    std::string screen;
    std::optional<std::string> result;
    std::optional<std::string> labelAfter;
  } cases[] = {
      {"create", std::nullopt, false, "work\r", "\x1b[KWORK\nNew volume label written\n",
       "WORK       ", "WORK       "},
      {"rename", "OLD        ", false, "New Name\r", "\x1b[KNEW NAME\nVolume label changed\n",
       "NEW NAME   ", "NEW NAME   "},
      {"create refused", std::nullopt, true, "work\r", "\x1b[KWORK\nUnable to write volume name\n",
       std::nullopt, std::nullopt},
      {"rename refused", "OLD        ", true, "work\r",
       "\x1b[KWORK\n\aUnable to change volume name\n", std::nullopt, "OLD        "},
      {"empty line", "OLD        ", false, "\r", "\n", std::nullopt, "OLD        "},
      {"Esc", std::nullopt, false, "ab\x1b", "\x1b[KAB\n*** Command aborted ***\n", std::nullopt,
       std::nullopt},
      {"twelve characters typed", std::nullopt, false, "ABCDEFGHIJKL\r",
       "\x1b[KABCDEFGHIJK\a\nNew volume label written\n", "ABCDEFGHIJK", "ABCDEFGHIJK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFixture f;
    auto& b = f.os.drive('B');
    b.label = c.label;
    b.readOnly = c.readOnly;
    f.os.type(c.keys);
    std::optional<std::string> got = indexing::writeDiskLabel(*f.p, "B:\\");
    EXPECT_EQ(f.screen(), "Enter desired volume name: " + c.screen);
    EXPECT_EQ(got, c.result);
    EXPECT_EQ(b.label, c.labelAfter);
    // No key may be left over: the surplus twelfth character and the closing Enter or Esc must
    // have been read.
    EXPECT_EQ(f.os.keysLeft(), 0u);
  }
}

/// Names typed at "Enter desired volume name: " and whether DOS takes them
/// as a label (with the label they give).
struct TypedLabel {
  const char* typed;
  const char* written;  // nullptr: refused
};
// Besides certain punctuation, a leading blank, blanks alone and a byte above 127 are refused.
const TypedLabel kTypedLabels[] = {
    {"work", "WORK       "},
    {"my disk 2", "MY DISK 2  "},
    {"A-B_C!#$%&'", "A-B_C!#$%&'"},
    {"(@^{}~`)", "(@^{}~`)   "},
    {"A.B", nullptr},
    {"A*B", nullptr},
    {"A?B", nullptr},
    {"A/B", nullptr},
    {"A\\B", nullptr},
    {"A|B", nullptr},
    {"A\"B", nullptr},
    {"A+B", nullptr},
    {"A,B", nullptr},
    {"A;B", nullptr},
    {"A:B", nullptr},
    {"A<B>", nullptr},
    {"A=B", nullptr},
    {"A[B]", nullptr},
    {" LEADING", nullptr},
    {"   ", nullptr},
    {"\x8eRGER", nullptr},
};

// Only a to z change, 'a' (97) to 'A' (65); other bytes, such as the 0x8E in the table, stay as
// the echo shows them.
std::string upperCased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

// A refused name is still echoed whole, since the refusal comes after Enter, and the old label
// must survive it.
TEST(DiskLabel, RefusesCharactersDosDoesNotAllowInALabel) {
  for (const TypedLabel& t : kTypedLabels) {
    for (bool labelled : {false, true}) {
      SCOPED_TRACE(std::string(t.typed) + (labelled ? " (rename)" : " (create)"));
      ProgramFixture f;
      auto& b = f.os.drive('B');
      if (labelled) b.label = "OLD        ";
      f.os.type(std::string(t.typed) + "\r");
      std::optional<std::string> got = indexing::writeDiskLabel(*f.p, "B:\\");
      std::string outcome =
          t.written
              ? (labelled ? "Volume label changed\n" : "New volume label written\n")
              : (labelled ? "\aUnable to change volume name\n" : "Unable to write volume name\n");
      EXPECT_EQ(f.screen(),
                "Enter desired volume name: \x1b[K" + upperCased(t.typed) + "\n" + outcome);
      if (t.written) {
        EXPECT_EQ(got, std::optional<std::string>(t.written));
        EXPECT_EQ(b.label, std::optional<std::string>(t.written));
      } else {
        EXPECT_EQ(got, std::nullopt);
        EXPECT_EQ(b.label, labelled ? std::optional<std::string>("OLD        ") : std::nullopt);
      }
    }
  }
}

TEST(DiskLabel, LabelsWrittenOnAFatImageStayValidForDiskCheckers) {
  FAT_TEST_NEEDS_TOOLS();
  if (!fat_test::run("command -v fsck.fat")) GTEST_SKIP() << "fsck.fat missing";
  fat_test::TempDir dir;
  for (const TypedLabel& t : kTypedLabels) {
    for (bool labelled : {false, true}) {
      SCOPED_TRACE(std::string(t.typed) + (labelled ? " (rename)" : " (create)"));
      std::string image = dir / "disk.img";
      // mkfs.fat -C creates the image itself and will not write over an existing file.
      std::remove(image.c_str());
      // 360 blocks of 1024 bytes make a 368640-byte image; -n gives it a label for the rename
      // pass.
      ASSERT_TRUE(fat_test::run("mkfs.fat -C " + std::string(labelled ? "-n OLD " : "") +
                                fat_test::q(image) + " 360"));
      std::string before = fat_test::readHostFile(image);
      ProgramFixture f;
      f.os.attachDrive('A', media::FatDrive::forHostPath(platform::hostMedia(), image));
      f.os.type(std::string(t.typed) + "\r");
      indexing::labelCommand(*f.p);
      EXPECT_TRUE(fat_test::run("fsck.fat -n " + fat_test::q(image)));
      if (t.written) {
        // The padding is cut off before comparing; each accepted name has a non-blank character,
        // which ends the loop.
        std::string shown = t.written;
        while (shown.back() == ' ') shown.pop_back();
        EXPECT_EQ(fat_test::mlabelShows(image), shown);
      } else {
        // A refused name must leave every byte of the image as it was.
        EXPECT_EQ(fat_test::readHostFile(image), before);
      }
    }
  }
}

TEST(DiskLabel, DirectoryDriveKeepsItsLabelFileWhenTheLabelIsRefused) {
  fat_test::TempDir dir;
  std::string labelFile = dir / host::HostDirectoryDrive::kLabelFile;
  fat_test::writeHostFile(labelFile, "OLD        \n");
  ProgramFixture f;
  f.os.attachDrive('A', std::make_shared<host::HostDirectoryDrive>(dir.path(), true));
  f.os.type("A.B\r");
  indexing::labelCommand(*f.p);
  EXPECT_EQ(f.screen(),
            "\nVolume name: OLD        \nEnter desired volume name: \x1b[KA.B\n"
            "\aUnable to change volume name\n");
  EXPECT_EQ(fat_test::readHostFile(labelFile), "OLD        \n");
  f.os.type("new\r");
  indexing::labelCommand(*f.p);
  EXPECT_EQ(fat_test::readHostFile(labelFile), "NEW        \n");
}

TEST(LabelCommand, ShowsTheLabelOfTheFirstDriveThenWritesANewOne) {
  ProgramFixture f;
  f.p->cfg.indexRoot[1] = {'B', ':', '\\', 0};
  f.p->cfg.indexPattern[1] = {'B', ':', '\\', '*', '.', '*', 0};
  // Stored without padding, so an empty line that rewrote the label would leave 11 characters and
  // fail the check below.
  f.os.drive('A').label = "OLD";
  f.os.drive('B').label = "OTHER      ";
  f.os.type("\r");
  indexing::labelCommand(*f.p);
  EXPECT_EQ(f.screen(), "\nVolume name: OLD        \nEnter desired volume name: \n");
  EXPECT_EQ(f.os.drive('A').label, "OLD");

  f.os.drive('A').label.reset();
  f.os.type("games\r");
  // Taken after the first command, so that the check below sees only the second one's resets.
  int resets = f.os.drive('A').resets;
  indexing::labelCommand(*f.p);
  // screen() gives just the text since its last call, so the first command's output is not
  // repeated.
  EXPECT_EQ(f.screen(),
            "\nDisk is not labeled\nEnter desired volume name: \x1b[KGAMES\n"
            "New volume label written\n");
  EXPECT_EQ(f.os.drive('A').label, "GAMES      ");
  EXPECT_EQ(f.os.drive('B').label, "OTHER      ");
  EXPECT_GT(f.os.drive('A').resets, resets);
  // Labelling a disk does not catalogue it.
  EXPECT_EQ(f.p->cat.volumeCount(), 0);
}

}  // namespace
