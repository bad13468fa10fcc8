#include "indexing/volume_label.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "indexing/filedirx.h"
#include "indexing/label_command.h"
#include "indexing/label_disk.h"
#include "support/program_fixture.h"

namespace {

using testing_support::ProgramFixture;

TEST(ReadLabel, PadsCutsAndReportsNone) {
  struct Case {
    std::optional<std::string> stored;
    std::optional<std::string> read;
  } cases[] = {
      {std::nullopt, std::nullopt},
      {"WORK", "WORK       "},
      {"FULL LABEL1", "FULL LABEL1"},
      {"TOO LONG A LABEL", "TOO LONG A "},
      {"TWO\nLINES", "TWO        "},
      {"CR\rX", "CR         "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(none)"));
    ProgramFixture f;
    f.os.drive('B').label = c.stored;
    EXPECT_EQ(indexing::readLabel(*f.p, "B:\\*.*"), c.read);
    EXPECT_EQ(indexing::FILEDIRX(*f.p, "B:\\", indexing::kLabelMode), c.read);
  }
}

TEST(Labeldisk, RenamesOrCreatesAndReportsEachFailure) {
  struct Case {
    const char* what;
    std::optional<std::string> label;
    bool readOnly;
    const char* keys;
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
    std::optional<std::string> got = indexing::labeldisk(*f.p, "B:\\");
    EXPECT_EQ(f.screen(), "Enter desired volume name: " + c.screen);
    EXPECT_EQ(got, c.result);
    EXPECT_EQ(b.label, c.labelAfter);
    EXPECT_EQ(f.os.keysLeft(), 0u);
  }
}

TEST(LabelCommand, ShowsTheLabelOfTheFirstDriveThenWritesANewOne) {
  ProgramFixture f;
  f.p->cfg.indexRoot[1] = {'B', ':', '\\', 0};
  f.p->cfg.indexPattern[1] = {'B', ':', '\\', '*', '.', '*', 0};
  f.os.drive('A').label = "OLD";
  f.os.drive('B').label = "OTHER      ";
  f.os.type("\r");
  indexing::labelCommand(*f.p);
  EXPECT_EQ(f.screen(), "\nVolume name: OLD        \nEnter desired volume name: \n");
  EXPECT_EQ(f.os.drive('A').label, "OLD");

  f.os.drive('A').label.reset();
  f.os.type("games\r");
  int resets = f.os.drive('A').resets;
  indexing::labelCommand(*f.p);
  EXPECT_EQ(f.screen(), "\nDisk is not labeled\nEnter desired volume name: \x1b[KGAMES\n"
                        "New volume label written\n");
  EXPECT_EQ(f.os.drive('A').label, "GAMES      ");
  EXPECT_EQ(f.os.drive('B').label, "OTHER      ");
  EXPECT_GT(f.os.drive('A').resets, resets);
  EXPECT_EQ(f.p->cat.volumeCount, 0);
}

}  // namespace
