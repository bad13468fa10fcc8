/*
 * Runs the two-drive question on scripted keys and compares the complete screen and the stored
 * settings. Each test queues its keys before the call that consumes them, then reads the root and
 * search pattern kept for each drive.
 */
#include "indexing/drive_setup.h"

#include <gtest/gtest.h>

#include "support/program_fixture.h"

namespace {

using testing_support::ProgramFixture;

const char* kNote =
    "\nNote: this does not change the logged drive\n"
    "(the drive used for Get/Write if not explicitly specified).\n";

TEST(IndexingDrives, AsksBothDrivesAndRefusesWhatIsNoLetter) {
  ProgramFixture f;
  // A refused key repeats only its own question: b stays as the first drive while the second is
  // asked for four times. The single F1 key accounts for two refusals with nothing echoed.
  f.os.type("b").type("3").key(platform::keys::f(1)).type("C");
  indexing::chooseIndexingDrives(*f.p);
  EXPECT_EQ(f.screen(),
            std::string("Enter first disk drive to be used for diskette indexing? b\n"
                        "Enter second disk drive to be used for diskette indexing? 3\n"
                        "\nMust be a letter\n"
                        "Enter second disk drive to be used for diskette indexing? \n"
                        "\nMust be a letter\n"
                        "Enter second disk drive to be used for diskette indexing? \n"
                        "\nMust be a letter\n"
                        "Enter second disk drive to be used for diskette indexing? C\n") +
                kNote);
  EXPECT_STREQ(f.p->cfg.indexRoot[0].data(), "B:\\");
  EXPECT_STREQ(f.p->cfg.indexPattern[0].data(), "B:\\*.*");
  EXPECT_STREQ(f.p->cfg.indexRoot[1].data(), "C:\\");
  EXPECT_STREQ(f.p->cfg.indexPattern[1].data(), "C:\\*.*");
}

TEST(IndexingDrives, BothMayNameTheSameDriveAndNothingIsTested) {
  ProgramFixture f;
  // No Enter is queued, so one key answers each question.
  f.os.type("qq");
  indexing::chooseIndexingDrives(*f.p);
  EXPECT_STREQ(f.p->cfg.indexRoot[0].data(), "Q:\\");
  EXPECT_STREQ(f.p->cfg.indexRoot[1].data(), "Q:\\");
}

}  // namespace
