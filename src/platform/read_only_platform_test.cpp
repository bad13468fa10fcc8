/*
 * Puts a ReadOnlyPlatform over a TestPlatform and looks from both sides: what the view answers,
 * and what the machine beneath holds afterwards.
 */
#include "platform/read_only_platform.h"

#include <gtest/gtest.h>

#include "support/test_platform.h"

namespace platform {
namespace {

TEST(ReadOnlyPlatform, ReadsPassAndEveryWriteIsRefused) {
  TestPlatform machine;
  machine.host().addFile("CAT.DIR", "bytes");
  machine.drive('A').label = "DISK       ";
  ReadOnlyPlatform view(machine);

  auto in = view.open("CAT.DIR", OpenMode::Read);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->getByte(), 'b');
  EXPECT_TRUE(view.fileExists("CAT.DIR"));
  EXPECT_EQ(view.findVolumeLabel('A'), "DISK       ");

  // Modes other than Read are turned down before the machine is asked, so a device name such as
  // "PRN:" gets no further than a file.
  EXPECT_EQ(view.open("NEW.DIR", OpenMode::Write), nullptr);
  EXPECT_EQ(view.open("CAT.DIR", OpenMode::Append), nullptr);
  EXPECT_EQ(view.open("PRN:", OpenMode::Write), nullptr);
  EXPECT_FALSE(view.removeFile("CAT.DIR"));
  EXPECT_FALSE(view.renameFile("CAT.DIR", "OLD.DIR"));
  EXPECT_FALSE(view.replaceFile("CAT.DIR", "OLD.DIR"));
  EXPECT_FALSE(view.renameVolumeLabel('A', "OTHER      "));
  EXPECT_FALSE(view.createVolumeLabel('A', "OTHER      "));
  EXPECT_EQ(view.createFile("NEW.DIR"), nullptr);
  EXPECT_FALSE(view.linkFile("CAT.DIR", "TWO.DIR"));
  EXPECT_TRUE(view.nameTaken("CAT.DIR"));
  EXPECT_FALSE(view.fileExists("NEW.DIR") || view.fileExists("TWO.DIR"));
  // The machine itself is examined because a call could answer false and still have changed
  // something.
  EXPECT_EQ(machine.host().contents("CAT.DIR"), "bytes");
  EXPECT_EQ(machine.drive('A').label, "DISK       ");
  EXPECT_EQ(machine.printed, "");
}

TEST(ReadOnlyPlatform, TheScreenIsKeptAsideAndKeysAnswerEsc) {
  TestPlatform machine;
  ReadOnlyPlatform view(machine);
  view.screen().printf("Loading...%d", 1);
  EXPECT_EQ(view.readKeyNoEcho(), 27);
  EXPECT_EQ(view.readKeyEcho(), 27);
  // BIOS reads answer 0x011B, whose low byte 0x1B is the 27 of the plain reads.
  EXPECT_EQ(view.readBiosKey(), keys::kEsc);
  EXPECT_EQ(view.readBiosKeyOrEnd(), keys::kEsc);
  EXPECT_EQ(machine.screenText(), "");
  EXPECT_EQ(view.takeScreen(), "Loading...1");
  // takeScreen swaps the kept text for an empty one, so a second call finds nothing.
  EXPECT_EQ(view.takeScreen(), "");
  view.errors().puts("to the machine");
  EXPECT_EQ(machine.errorText(), "to the machine");
}

}  // namespace
}  // namespace platform
