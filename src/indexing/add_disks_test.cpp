/*
 * These tests run the A command, addDisks, against a ProgramFixture with simulated drives and keys
 * queued in advance. Each test sets up the drives, queues the keys with type, calls addDisks and
 * compares the whole screen transcript with the expected text, then checks the catalogue. Since
 * screen() returns only what was written since it was last called, a test can run the command
 * twice and check each run by itself. The helpers at the top build the recurring prompts, so a
 * change of wording in the command has to be matched there.
 */
#include "indexing/add_disks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalogue/packed_date.h"
#include "support/program_fixture.h"

namespace {

using platform::KeysExhausted;
using testing_support::ProgramFixture;

// ANSI colour sequences: kHi switches to bold white on black for the option keys and warnings, and
// kNo resets to normal white on black. They are part of the expected transcript, so their
// parameters must match byte for byte.
const std::string kHi = "\x1b[0;1;37;40m";
const std::string kNo = "\x1b[0;0;37;40m";

std::string prompt(char drive) {
  return std::string("\nHit SPACE bar to read next disk from drive ") + drive +
         ", any other key if done: ";
}

std::string noLabelMenu(char drive) {
  return "No volume name found, enter\n    " + kHi + "L" + kNo +
         " - to write a label on the disk in drive " + drive + "\n    " + kHi + "E" + kNo +
         " - to enter a name to use without writing on disk\n    " + kHi + "ENTER" + kNo +
         " - to skip\nEnter option L,E,ENTER: ";
}

std::string noSubdirs(char drive) {
  return std::string("No subdirectories in ") + drive + ":\\*.*\n";
}

void useDrives(ProgramFixture& f, char first, char second) {
  char letters[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    f.p->cfg.indexRoot[i] = {letters[i], ':', '\\', 0};
    f.p->cfg.indexPattern[i] = {letters[i], ':', '\\', '*', '.', '*', 0};
  }
}

std::string volumeName(const ProgramFixture& f, uint16_t i) { return f.p->cat.volume(i).name; }

// Three disks are read in the order A, B, A, and the third carries a label already catalogued, so
// one run covers alternation, padding of names and replacement.
TEST(AddDisks, AlternatesTheDrivesAndStartsAgainAtTheFirst) {
  ProgramFixture f;
  useDrives(f, 'A', 'B');
  f.os.drive('A').label = "DISKA      ";
  f.os.drive('A').addFile("\\X.TXT", "abc");
  // Given without padding on purpose: the screen and the catalogue must both show it filled with
  // spaces to 11 characters.
  f.os.drive('B').label = "DISKB";
  f.os.drive('B').addFile("\\Y.TXT", "de");
  // In order: sectors per cluster, free clusters, bytes per sector and total clusters. The sizes
  // checked below follow from them: 4 * 512 * 700 = 1433600 bytes in total and 4 * 512 * 10 =
  // 20480 free.
  f.os.drive('B').space = {4, 10, 512, 700};
  f.p->start.year = 1990;
  f.p->start.month = 5;
  f.p->start.day = 17;
  // Two spaces read A and B, the next space reads A again and y accepts the replacement, and x at
  // the prompt for B ends the command.
  f.os.type("  ");
  f.os.type(" y");
  f.os.type("x");
  indexing::addDisks(*f.p);
  EXPECT_EQ(f.screen(),
            prompt('A') + "\nVolume name: DISKA      \n" + noSubdirs('A') +      //
                prompt('B') + "\nVolume name: DISKB      \n" + noSubdirs('B') +  //
                prompt('A') + "\nVolume name: DISKA      \n" +
                "This volume is already in the database, replace it (Y/N)? Y\by\n" +
                noSubdirs('A') + "Volume DISKA       replaced\n" + prompt('B'));
  const auto& cat = f.p->cat;
  ASSERT_EQ(cat.volumeCount(), 2);
  // Replacing drops the old DISKA entry and adds the new one at the end, so DISKB moves down from
  // index 1 to 0. The files are renumbered with it, which is why Y comes before X and points at
  // volume 0.
  EXPECT_EQ(volumeName(f, 0), "DISKB      ");
  EXPECT_EQ(volumeName(f, 1), "DISKA      ");
  const catalogue::VolumeEntry& b = cat.volume(0);
  EXPECT_EQ(b.totalBytes, 4u * 512u * 700u);
  EXPECT_EQ(b.freeBytes, 4u * 512u * 10u);
  EXPECT_EQ(b.fileCount, 1);
  EXPECT_EQ(b.dirCount, 0);
  EXPECT_EQ(b.indexedDate, catalogue::packDate(1990, 5, 17));
  EXPECT_EQ(b.bootable, 'N');
  ASSERT_EQ(cat.fileCount(), 2);
  EXPECT_STREQ(cat.file(0).name, "Y");
  EXPECT_EQ(cat.file(0).volume, 0);
  EXPECT_STREQ(cat.file(1).name, "X");
  EXPECT_EQ(cat.file(1).volume, 1);
  EXPECT_TRUE(cat.unsaved);
  // Each disk read is released once: A was read twice and B once. The last prompt for B was
  // answered with x, so it adds no release.
  EXPECT_EQ(f.os.drive('A').releases, 2);
  EXPECT_EQ(f.os.drive('B').releases, 1);

  // The previous run stopped at the prompt for B, yet a new run starts at A: the turn is not
  // remembered between calls.
  f.os.type("q");
  indexing::addDisks(*f.p);
  EXPECT_EQ(f.screen(), prompt('A'));
}

// An empty name under option E returns to the prompt, while an empty name under option L ends the
// command, as the table in the next test shows. The erase-to-end-of-line sequence appears only
// once a name is typed.
TEST(AddDisks, OptionEUsesATypedNameWithoutWritingIt) {
  ProgramFixture f;
  f.os.drive('A').addFile("\\F.TXT");
  f.os.type(" e\r");      // an empty name: back to the space bar, same drive
  f.os.type(" ework\r");  // lower case is upper-cased and padded
  f.os.type("x");
  indexing::addDisks(*f.p);
  EXPECT_EQ(f.screen(),
            prompt('A') + "\n" + noLabelMenu('A') + "e\nEnter name for this disk: \n" +  //
                prompt('A') + "\n" + noLabelMenu('A') +
                "e\nEnter name for this disk: \x1b[KWORK\n" + "Volume name: WORK       \n" +
                noSubdirs('A') + "Name used but not written to disk\n" + prompt('A'));
  ASSERT_EQ(f.p->cat.volumeCount(), 1);
  EXPECT_EQ(volumeName(f, 0), "WORK       ");
  // The name lives in the catalogue alone; the disk must still have no label.
  EXPECT_FALSE(f.os.drive('A').label);
}

TEST(AddDisks, UnlabelledDiskEndsTheCommandOnEscEnterOrAnyOtherKey) {
  // The keys pressed at the menu, and the screen text expected after it. In the two write failures
  // the name is echoed in upper case before the write is refused, once for a dot and once for a
  // question mark.
  struct Case {
    const char* keys;
    const char* tail;
  } cases[] = {
      {"\r", "\r\n"},
      {"q", "q\n"},
      {"e\x1b", "e\nEnter name for this disk: \n*** Command aborted ***\n"},
      {"l\r", "l\nEnter desired volume name: \n"},
      {"la.b\r", "l\nEnter desired volume name: \x1b[KA.B\nUnable to write volume name\n"},
      {"lx?\r", "l\nEnter desired volume name: \x1b[KX?\nUnable to write volume name\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // A fresh fixture for each row keeps queued keys, screen text and catalogue entries from
    // leaking into the next one.
    ProgramFixture f;
    f.os.drive('A');
    // The leading space answers the drive prompt, so the row's own keys start at the menu.
    f.os.type(std::string(" ") + c.keys);
    indexing::addDisks(*f.p);  // returns without asking for another key
    EXPECT_EQ(f.screen(), prompt('A') + "\n" + noLabelMenu('A') + c.tail);
    EXPECT_EQ(f.p->cat.volumeCount(), 0);
    EXPECT_FALSE(f.p->cat.unsaved);
  }
}

TEST(AddDisks, OptionLWritesTheLabelAndNamesTheDiskWithIt) {
  ProgramFixture f;
  f.os.drive('A').addFile("\\F.TXT");
  // Space reads the disk, l picks the option, the name ends at Enter, and x ends the command at
  // the next prompt.
  f.os.type(" lgames\rx");
  indexing::addDisks(*f.p);
  EXPECT_EQ(f.screen(), prompt('A') + "\n" + noLabelMenu('A') +
                            "l\nEnter desired volume name: \x1b[KGAMES\nNew volume label written\n"
                            "Volume name: GAMES      \n" +
                            noSubdirs('A') + prompt('A'));
  // The label is stored in upper case and padded to 11 characters, the same form as the
  // catalogue's volume name, so a later reading of this disk finds the same name.
  EXPECT_EQ(f.os.drive('A').label, "GAMES      ");
  EXPECT_EQ(volumeName(f, 0), "GAMES      ");
}

// The first space catalogues the disk although it has no files, the second reads it again, and n
// declines. The question shows Y as the default followed by a backspace, so the typed answer
// overwrites it on the screen.
TEST(AddDisks, AnsweringNoToTheReplaceQuestionEndsTheCommand) {
  ProgramFixture f;
  f.os.drive('A').label = "SAME       ";
  f.os.type("  n");
  indexing::addDisks(*f.p);
  EXPECT_EQ(f.screen(), prompt('A') + "\nVolume name: SAME       \n" +
                            "No files found in A:\\*.*\n" + noSubdirs('A') + prompt('A') +
                            "\nVolume name: SAME       \n" +
                            "This volume is already in the database, replace it (Y/N)? Y\bn\n");
  // The entry from the first reading survives the refusal.
  EXPECT_EQ(f.p->cat.volumeCount(), 1);
}

// The text held in driveTroubles is printed directly below the refusal, followed by a blank line.
// The single queued key shows that the command ends there without another prompt.
TEST(AddDisks, ADriveThatCannotBeReadIsExplainedOnTheNextLine) {
  ProgramFixture f;
  useDrives(f, 'Q', 'Q');
  f.os.driveTroubles['Q'] = "DRVO_Q names /tmp/notes.txt: not a FAT image";
  f.os.type(" ");
  indexing::addDisks(*f.p);
  EXPECT_EQ(f.screen(), prompt('Q') +
                            "\n\aInvalid indexing drive mode letter Q:\n"
                            "DRVO_Q names /tmp/notes.txt: not a FAT image\n\n");
  EXPECT_EQ(f.p->cat.volumeCount(), 0);
}

TEST(AddDisks, AFileRefusedWholeIsExplainedOnceAfterTheRefusal) {
  ProgramFixture f;
  // 0xFFFF sectors per cluster is how DOS's free-space call reports an invalid drive, so the
  // command refuses the drive even though it exists.
  f.os.drive('A').space.sectorsPerCluster = 0xFFFF;
  // The same reason is given in the disk's problems and in the drive's trouble text; the
  // transcript below must show it only once.
  f.os.drive('A').problems = {"the packed file holds no disk image"};
  f.os.driveTroubles['A'] = "DRVO_A names /tmp/x.zip: the packed file holds no disk image";
  f.os.type(" ");
  indexing::addDisks(*f.p);
  EXPECT_EQ(f.screen(), prompt('A') +
                            "\n\aInvalid indexing drive mode letter A:\n"
                            "DRVO_A names /tmp/x.zip: the packed file holds no disk image\n\n");
  // The notes were taken with the refusal: the next disk does not repeat them.
  EXPECT_TRUE(f.os.drive('A').problems.empty());
}

// The first run catalogues a disk from A and is then refused at Q, for which no trouble text is
// set, so only the refusal and a blank line appear. The disk read before the refusal stays.
TEST(AddDisks, MissingDriveAndEmptyChangerEndTheCommand) {
  ProgramFixture f;
  useDrives(f, 'A', 'Q');
  f.os.drive('A').label = "ONE        ";
  f.os.type("  ");
  indexing::addDisks(*f.p);
  EXPECT_EQ(f.screen(), prompt('A') + "\nVolume name: ONE        \n" +
                            "No files found in A:\\*.*\n" + noSubdirs('A') + prompt('Q') +
                            "\n\aInvalid indexing drive mode letter Q:\n\n");
  EXPECT_EQ(f.p->cat.volumeCount(), 1);

  // A drive that exists but has no disk left gets its own message, without the bell, and also ends
  // the command.
  f.os.drive('A').present = false;
  f.os.type(" ");
  indexing::addDisks(*f.p);
  EXPECT_EQ(f.screen(), prompt('A') + "\nNo more disk images in drive A\n");
  EXPECT_EQ(f.p->cat.volumeCount(), 1);
}

// Here the drive has no trouble text, so the disk's own problems are printed instead, one on each
// line and in the order they were reported.
TEST(AddDisks, UnreadableImageSaysWhyAfterTheDriveIsRefused) {
  ProgramFixture f;
  f.os.drive('A').space.sectorsPerCluster = 0xFFFF;
  f.os.drive('A').problems = {"the packed file holds no disk image", "and a second reason"};
  f.os.type(" ");
  indexing::addDisks(*f.p);
  EXPECT_EQ(f.screen(), prompt('A') +
                            "\n\aInvalid indexing drive mode letter A:\n"
                            "the packed file holds no disk image\n"
                            "and a second reason\n\n");
  EXPECT_EQ(f.p->cat.volumeCount(), 0);
}

// The limit is checked at both ends. After the disk that reaches it the command stops without a
// new prompt, and the next run prints the message before asking for anything, so it needs no key.
TEST(AddDisks, DiskLimitBeforeAndAfterADisk) {
  ProgramFixture f;
  f.p->cfg.maxDisks = 1;
  f.os.drive('A').label = "ONE        ";
  f.os.drive('A').addFile("\\F");
  f.os.type(" ");
  indexing::addDisks(*f.p);
  EXPECT_EQ(f.screen(), prompt('A') + "\nVolume name: ONE        \n" + noSubdirs('A') +
                            "Reached limit of 1 disks\n");
  indexing::addDisks(*f.p);
  EXPECT_EQ(f.screen(), "Reached limit of 1 disks\n");
}

// 4095 bytes are little enough for the warning but do not end the command: the disk is kept and
// the next prompt follows.
TEST(AddDisks, WarnsWhenLittleCoreIsLeft) {
  ProgramFixture f;
  f.os.memory = 4095;
  f.os.drive('A').label = "ONE        ";
  f.os.drive('A').addFile("\\F");
  f.os.type(" x");
  indexing::addDisks(*f.p);
  EXPECT_EQ(f.screen(), prompt('A') + "\nVolume name: ONE        \n" + noSubdirs('A') + kHi +
                            "Warning, only 4095 bytes of core left" + kNo + "\n" + prompt('A'));
}

// Damage is reported after the disk has been catalogued. What could be read is kept and the
// command goes on to the next prompt, in contrast to a refused drive.
TEST(AddDisks, ReportsWhatADamagedDiskCouldNotGive) {
  ProgramFixture f;
  f.os.drive('A').label = "BROKEN     ";
  f.os.drive('A').addFile("\\F");
  f.os.drive('A').problems = {"the subdirectory X points back at the root or an ancestor"};
  f.os.type(" x");
  indexing::addDisks(*f.p);
  EXPECT_EQ(f.screen(), prompt('A') + "\nVolume name: BROKEN     \n" + noSubdirs('A') +
                            "\aDamaged disk, not read in full: the subdirectory X points back at "
                            "the root or an ancestor\n" +
                            prompt('A'));
  EXPECT_EQ(f.p->cat.fileCount(), 1);
}

TEST(AddDisks, NamesTheDirectoriesItCouldNotReadAfterTheDamage) {
  ProgramFixture f;
  f.os.drive('B').label = "LOCKED     ";
  f.os.drive('B').addFile("\\F");
  f.os.drive('B').problems = {"the FAT runs past the end of the medium"};
  f.os.drive('B').unreadDirectories = {"\\SECRET (Permission denied)",
                                       "\\A\\B (Input/output error)"};
  // Only the first drive is changed, so the closing prompt names A. The directory messages must
  // take their letter from the drive that was read, which gives B:\SECRET and not A:\SECRET.
  f.p->cfg.indexRoot[0] = {'B', ':', '\\', 0};
  f.p->cfg.indexPattern[0] = {'B', ':', '\\', '*', '.', '*', 0};
  f.os.type(" x");
  indexing::addDisks(*f.p);
  EXPECT_EQ(f.screen(), prompt('B') + "\nVolume name: LOCKED     \n" + noSubdirs('B') +
                            "\aDamaged disk, not read in full: the FAT runs past the end of the "
                            "medium\n"
                            "\aDirectory not read in full: B:\\SECRET (Permission denied)\n"
                            "\aDirectory not read in full: B:\\A\\B (Input/output error)\n" +
                            prompt('A'));
  EXPECT_EQ(f.p->cat.volumeCount(), 1);
}

// The name and the extension must both match in full, in any letter case and in any directory,
// which is why COMMAND.EXE and COMMANDS.COM give N. The two DOS.ARC rows hold identical bytes and
// differ only in whether archives are read.
TEST(AddDisks, BootableWhenCommandComIsAnywhereOnTheDisk) {
  struct Case {
    const char* path;
    // The archive bytes are one type 2 header: marker and type, a 13-byte name field, then 14 zero
    // bytes for the sizes, date, time and CRC. The marker after it has no type byte, but by then
    // the member is already catalogued.
    std::string content;
    bool extractArc;
    char bootable;
  } cases[] = {
      {"\\COMMAND.COM", "", false, 'Y'},
      {"\\DOS\\SYS\\command.com", "", false, 'Y'},
      {"\\COMMAND.EXE", "", false, 'N'},
      {"\\COMMANDS.COM", "", false, 'N'},
      {"\\DOS.ARC",
       std::string("\x1a\x02"
                   "COMMAND.COM\0\0",
                   15) +
           std::string(14, '\0') + "\x1a",
       true, 'Y'},
      {"\\DOS.ARC",
       std::string("\x1a\x02"
                   "COMMAND.COM\0\0",
                   15) +
           std::string(14, '\0') + "\x1a",
       false, 'N'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ProgramFixture f;
    f.p->cfg.extractArc = c.extractArc;
    f.os.drive('A').label = "BOOT       ";
    f.os.drive('A').addFile("\\README");
    f.os.drive('A').addFile(c.path, c.content);
    f.os.type(" x");
    indexing::addDisks(*f.p);
    ASSERT_EQ(f.p->cat.volumeCount(), 1);
    EXPECT_EQ(f.p->cat.volume(0).bootable, c.bootable);
  }
}

/// Comments and categories set on the first reading of a disk, by name, on
/// root files and archive members.
void annotate(ProgramFixture& f, const char* name, const char* ext, const char* comment,
              const char* category) {
  // A null comment or category leaves that field as it is, so a test can set one without the
  // other.
  for (uint16_t i = 0; i < f.p->cat.fileCount(); ++i) {
    catalogue::FileEntry& e = f.p->cat.file(i);
    // For an ordinary file dir is the directory's index, with 0 as the root, but for an archive
    // member it is the archive's file index. The member test therefore has to come first, or
    // members would be skipped as if they lay in a subdirectory.
    if (!e.isArcMember() && e.dir != 0) continue;
    if (std::strcmp(e.name, name) == 0 && std::strcmp(e.ext, ext) == 0) {
      if (comment) e.comment = f.p->cat.addText(comment);
      if (category) e.category = f.p->cat.addText(category);
    }
  }
}

// Returns the first match in catalogue order, whatever its directory or archive, or null if there
// is none. For KEEP.TXT the test relies on the root file being catalogued before the one in SUB.
const catalogue::FileEntry* findFile(ProgramFixture& f, const char* name, const char* ext) {
  for (uint16_t i = 0; i < f.p->cat.fileCount(); ++i) {
    const catalogue::FileEntry& e = f.p->cat.file(i);
    if (std::strcmp(e.name, name) == 0 && std::strcmp(e.ext, ext) == 0) return &e;
  }
  return nullptr;
}

// Builds a 29-byte type 2 header with a stored size of 0, so no data follows and headers can be
// joined directly. Size and date are the values the test varies to decide whether a comment is
// carried over.
std::string arcMember(const std::string& name, uint32_t size, uint16_t date) {
  std::string h("\x1a\x02", 2);
  std::string field = name;
  field.resize(13, '\0');
  h += field;
  auto put = [&h](uint32_t v, int n) {
    // Numbers are stored lowest byte first: a size of 5 becomes 05 00 00 00.
    for (int i = 0; i < n; ++i) h += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(0, 4);
  put(date, 2);
  put(0, 2);
  put(0, 2);
  put(size, 4);
  return h;
}

TEST(AddDisks, ReplacingADiskCarriesCommentsToTheFilesStillThere) {
  ProgramFixture f;
  f.p->cfg.extractArc = 1;
  auto& a = f.os.drive('A');
  a.label = "WORK       ";
  a.addFile("\\KEEP.TXT", "k");
  a.addFile("\\GONE.TXT", "g");
  // Five bytes dated 0x1111, the size and date that MOVED.TXT will have inside PACK.ARC.
  // RESIZED.TXT starts out the same but comes back with 6 bytes.
  a.addFile("\\MOVED.TXT", "12345", 0x1111);
  a.addFile("\\RESIZED.TXT", "12345", 0x1111);
  a.addFile("\\SUB\\KEEP.TXT", "other directory");
  a.addFile("\\OLD.ARC", arcMember("IN.C", 3, 0x2222) + "\x1a");
  a.addFile("\\OTHER.ARC", std::string("\x1a\x00", 2));
  f.os.type(" x");
  indexing::addDisks(*f.p);
  annotate(f, "KEEP", "TXT", "kept", "cat");
  annotate(f, "GONE", "TXT", "lost", nullptr);
  annotate(f, "MOVED", "TXT", "moved", nullptr);
  annotate(f, "RESIZED", "TXT", "resized", nullptr);
  annotate(f, "IN", "C", nullptr, "member");

  // The second reading: SUB\KEEP.TXT must not get the root KEEP.TXT's
  // comment; MOVED.TXT now lives in an archive with the same size and date,
  // RESIZED.TXT in one with a different size; IN.C is in OLD.ARC again and
  // also in PACK.ARC, where it must not get the category.
  a.removeFile("\\GONE.TXT");
  a.removeFile("\\MOVED.TXT");
  a.removeFile("\\RESIZED.TXT");
  a.removeFile("\\OLD.ARC");
  a.removeFile("\\OTHER.ARC");
  a.addFile("\\PACK.ARC", arcMember("MOVED.TXT", 5, 0x1111) + arcMember("RESIZED.TXT", 6, 0x1111) +
                              arcMember("IN.C", 3, 0x2222) + std::string("\x1a\x00", 2));
  a.addFile("\\OLD.ARC", arcMember("IN.C", 3, 0x2222) + std::string("\x1a\x00", 2));
  // Cleared so that the check after the second reading proves that the replacement itself marks
  // the catalogue as changed.
  f.p->cat.unsaved = false;
  f.os.type(" yx");
  indexing::addDisks(*f.p);

  ASSERT_EQ(f.p->cat.volumeCount(), 1);
  EXPECT_TRUE(f.p->cat.unsaved);
  const catalogue::FileEntry* keep = findFile(f, "KEEP", "TXT");
  ASSERT_TRUE(keep);
  EXPECT_EQ(f.p->cat.text(keep->comment), "kept");
  EXPECT_EQ(f.p->cat.text(keep->category), "cat");
  EXPECT_EQ(f.p->cat.text(findFile(f, "MOVED", "TXT")->comment), "moved");
  EXPECT_FALSE(findFile(f, "RESIZED", "TXT")->comment);
  EXPECT_FALSE(findFile(f, "GONE", "TXT"));
  int withCategory = 0;
  for (uint16_t i = 0; i < f.p->cat.fileCount(); ++i) {
    const catalogue::FileEntry& e = f.p->cat.file(i);
    // Archive members carry a flag in the top bit of volume; the mask removes it, so members and
    // ordinary files alike must belong to volume 0.
    EXPECT_EQ(e.volume & 0x7FFF, 0);
    if (std::strcmp(e.name, "KEEP") == 0 && e.dir != 0) {
      EXPECT_FALSE(e.comment);
    }
    if (std::strcmp(e.name, "IN") == 0 && e.category) {
      ++withCategory;
      // The dir of a member is the index of its archive, so this looks up the archive's name. The
      // twin in PACK.ARC has the same name, size and date, and only the archive tells the two
      // apart.
      EXPECT_STREQ(f.p->cat.file(e.dir).name, "OLD");
    }
  }
  EXPECT_EQ(withCategory, 1);
}

}  // namespace
