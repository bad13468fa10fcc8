/*
 * Runs the whole merge on a scripted platform: typed answers go in, and the tests judge the exit
 * status, the screen, the error text and the files left in the directory. Two small catalogues and
 * their merge, worked out by hand, are the common material; other tests cut inputs short, make
 * writes or the close fail, or step in between two file changes. A fatal stop arrives as a thrown
 * ProgramExit with status 32767, while errors met in reading or writing come back as kMergeFailed.
 */
#include "volmerge/merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "catalogue/safe_save.h"
#include "support/catalogue_bytes.h"
#include "support/host_files.h"
#include "support/test_platform.h"

namespace {

using platform::ProgramExit;
using platform::keys::kEsc;
using testing_support::CatalogueBytes;
using testing_support::fileNames;

// Printed before the first prompt, so each comparison of a full screen starts with it.
const char* kTitle = "DRAVENTO database merging utility version 3.1 - Jan. 6, 1987\n";

/// Two disks, \UTIL on the first; a file there with an odd comment marker,
/// an archive in the root and one member of it.
std::string firstInput() {
  CatalogueBytes b;
  // The counts are disks, subdirectories and files; the root is one of the two subdirectories.
  b.header(2, 2, 3);
  b.volume("DISK1", 362496, 1000, 3, 1).volume("DISK2", 737280, 2000, 0, 0);
  b.dir(0, "Root").dir(0, "\\UTIL");
  b.file("LIST", "COM", 0, 1).text("X").line("odd marker").none();
  b.file("TOOLS", "ARC", 0, 0).none().with("Archives");
  // Bit 15 marks a member, so 0x8000 means disk 0. The last number is then no subdirectory but the
  // file index of the archive, 1 for TOOLS.
  b.file("README", "", 0x8000, 1).with("member").none();
  return b.s;
}

/// Two disks (one named like a disk of the first input), \A and \B.
std::string secondInput() {
  CatalogueBytes b;
  // Marked 2.0 to show that an input of that release is taken; the merged file gets the same form
  // of header as the first input.
  b.header(2, 3, 4, "2.0");
  b.volume("B1", 1, 2, 1, 1).volume("DISK1", 3, 4, 3, 1);
  b.dir(0, "Root").dir(0, "\\A").dir(1, "\\B");
  b.file("ROOT", "TXT", 0, 0).none().none();
  b.file("DEEP", "TXT", 1, 2).with("in B").with("Text");
  b.file("PACK", "ARC", 1, 0).none().none();
  // A member on disk 1 whose archive is file 2, PACK.
  b.file("INNER", "DOC", 0x8001, 2).none().text("Q").line("odd category");
  return b.s;
}

/// What merging the two gives.
std::string mergedOutput() {
  CatalogueBytes b;
  // Subdirectories are 2 + 3 - 1 = 4, since the two roots become one; disks and files are plain
  // sums.
  b.header(4, 4, 7);
  b.volume("DISK1", 362496, 1000, 3, 1).volume("DISK2", 737280, 2000, 0, 0);
  b.volume("B1", 1, 2, 1, 1).volume("DISK1", 3, 4, 3, 1);
  // The number is the disk: \A was on disk 0 and \B on disk 1 of the second input, and two disks
  // now stand before them. The second Root is gone.
  b.dir(0, "Root").dir(0, "\\UTIL").dir(2, "\\A").dir(3, "\\B");
  // The odd marker is read but not copied: the comment comes out in the ordinary form.
  b.file("LIST", "COM", 0, 1).with("odd marker").none();
  b.file("TOOLS", "ARC", 0, 0).none().with("Archives");
  b.file("README", "", 0x8000, 1).with("member").none();
  // A file in the second root keeps subdirectory 0, as the roots are one; only its disk moves,
  // from 0 to 2.
  b.file("ROOT", "TXT", 2, 0).none().none();
  // Disk 1 + 2 = 3, and subdirectory 2 + (2 - 1) = 3, the new place of \B.
  b.file("DEEP", "TXT", 3, 3).with("in B").with("Text");
  b.file("PACK", "ARC", 3, 0).none().none();
  // The disk part moves from 1 to 3 while bit 15 stays set, and the archive index goes from 2 to 2
  // + 3 = 5, where PACK now stands.
  b.file("INNER", "DOC", 0x8003, 5).none().with("odd category");
  return b.s;
}

/// The scripted machine with the two inputs in its working directory.
struct MergeRun {
  platform::TestPlatform os;
  int status = -1;
  MergeRun(const std::string& one = firstInput(), const std::string& two = secondInput()) {
    os.host().addFile("ONE.DIR", one);
    os.host().addFile("TWO.DIR", two);
  }
  /// Runs with the typed lines; a fatal stop gives its status.
  int run(const std::vector<std::string>& lines) {
    // All answers are typed ahead of the run. The escape goes in as a single key, with no ENTER
    // after it.
    for (const std::string& l : lines) {
      if (l == "\x1b")
        os.key(kEsc);
      else
        os.type(l + "\r");
    }
    // A fatal stop leaves runVolmerge by this exception; turning it into a status lets the tests
    // check both kinds of ending alike.
    try {
      status = volmerge::runVolmerge(os);
    } catch (const ProgramExit& e) {
      status = e.status;
    }
    return status;
  }
};

// The screen of a run with the two standard inputs, up to the accepted output name. The names are
// passed in upper case because the prompt echoes them so, after an erase to the end of the line.
std::string prompts(const std::string& one, const std::string& two, const std::string& out) {
  return std::string(kTitle) + "Enter name of first input database: \x1b[K" + one +
         "\n2 disks, 2 subdirectories, 3 files\n"
         "Enter name of second input database: \x1b[K" +
         two +
         "\n2 disks, 3 subdirectories, 4 files\n"
         "Enter name for merged database: \x1b[K" +
         out + "\n";
}

TEST(Volmerge, MergesIntoTheDocumentedLayoutThatLoads) {
  MergeRun m;
  EXPECT_EQ(m.run({"one.dir", "two.dir", "out.dir"}), 0);
  // DISK1 is padded to 11 characters, hence the six blanks before the line end. The duplicate does
  // not change the status of 0.
  EXPECT_EQ(m.os.takeScreen(), prompts("ONE.DIR", "TWO.DIR", "OUT.DIR") +
                                   "Error: duplicate volume name DISK1      \n** Done **\n");
  EXPECT_EQ(m.os.host().contents("OUT.DIR"), mergedOutput());
  // The exact list also shows that no scratch file stays behind.
  EXPECT_EQ(fileNames(m.os.host()), (std::vector<std::string>{"ONE.DIR", "TWO.DIR", "OUT.DIR"}));

  catalogue::Catalogue cat;
  catalogue::allocateCatalogue(cat, 100, 10, 10);
  platform::StringFile in(*m.os.host().contents("OUT.DIR"));
  // Loading the result checks what a comparison of bytes cannot: that the reader accepts the
  // merged records.
  EXPECT_EQ(catalogue::readCatalogueFile(cat, in, {100, 10, 10}).outcome,
            catalogue::LoadOutcome::Loaded);
  EXPECT_EQ(cat.fileCount(), 7);
  // File 6 is INNER; finding PACK as its holder proves that the shifted archive index leads to the
  // right record.
  EXPECT_STREQ(cat.holder(6).name, "PACK");
}

TEST(Volmerge, MergingACatalogueWithItselfReportsEveryDisk) {
  MergeRun m;
  // One file can serve as both inputs, since each is read whole and closed before the next name is
  // asked for.
  EXPECT_EQ(m.run({"one.dir", "one.dir", "self.dir"}), 0);
  EXPECT_EQ(
      m.os.takeScreen(),
      std::string(kTitle) +
          "Enter name of first input database: \x1b[KONE.DIR\n2 disks, 2 subdirectories, 3 files\n"
          "Enter name of second input database: \x1b[KONE.DIR\n2 disks, 2 subdirectories, 3 files\n"
          "Enter name for merged database: \x1b[KSELF.DIR\n"
          "Error: duplicate volume name DISK1      \n"
          "Error: duplicate volume name DISK2      \n** Done **\n");
  std::string out = *m.os.host().contents("SELF.DIR");
  // Three 16-bit counts, low byte first, follow the two text lines: 4 disks, 2 + 2 - 1 = 3
  // subdirectories and 6 files.
  EXPECT_EQ(out.substr(13, 6), std::string("\x04\x00\x03\x00\x06\x00", 6));
}

// A disk name with an escape sequence and a bell: the duplicate message
// shows their glyphs, the merged file keeps every byte of names and texts.
TEST(Volmerge, ControlBytesShowAsGlyphsInTheMessageAndStayInTheFile) {
  CatalogueBytes one;
  // Control bytes are put in the disk name, the subdirectory, the file name and both texts, so
  // each kind of copied string is covered.
  one.header(1, 2, 1).volume("EV\x1b[2J\a").dir(0, "Root").dir(0, "\\\x1b[8m");
  one.file("X\x01", "\x1b", 0, 1).with("\x1b]0;t\a").with("\x1b[?1049h");
  MergeRun m(one.s, one.s);
  EXPECT_EQ(m.run({"one.dir", "two.dir", "out.dir"}), 0);
  std::string screen = m.os.takeScreen();
  // The escape shows as an arrow and the bell as a bullet, each three bytes in UTF-8. The name has
  // 7 characters, so four blanks fill it up to 11.
  EXPECT_NE(
      screen.find("Error: duplicate volume name EV\xe2\x86\x90[2J\xe2\x80\xa2    \n** Done **\n"),
      std::string::npos)
      << screen;
  CatalogueBytes merged;
  merged.header(2, 3, 2).volume("EV\x1b[2J\a").volume("EV\x1b[2J\a");
  merged.dir(0, "Root").dir(0, "\\\x1b[8m").dir(1, "\\\x1b[8m");
  merged.file("X\x01", "\x1b", 0, 1).with("\x1b]0;t\a").with("\x1b[?1049h");
  merged.file("X\x01", "\x1b", 1, 2).with("\x1b]0;t\a").with("\x1b[?1049h");
  EXPECT_EQ(m.os.host().contents("OUT.DIR"), merged.s);
}

// Texts with bytes above 127 (\xc7cole, \x9a""BUNG with 8Ah in it, caf\xe9):
// the merged file holds them byte for byte, and they load as they were.
TEST(Volmerge, EightBitTextsComeThroughByteForByte) {
  // The literals are split because a hex escape takes in every hex digit after it: the B of BUNG
  // would become part of the escape.
  const char* kSubdirectory =
      "\\\x9a"
      "BUNG\x8a";
  const char* kComment =
      "\x80"
      "cole";
  const char* kCategory =
      "caf\x82 \x81"
      "ber na\x8b"
      "ve";
  const char* kOther = "tr\x8as bien";
  CatalogueBytes one;
  one.header(1, 2, 2).volume("DISK").dir(0, "Root").dir(0, kSubdirectory);
  one.file("A", "TXT", 0, 1).with(kComment).with(kCategory);
  one.file("B", "TXT", 0, 0).with(kOther).none();
  MergeRun m(one.s, one.s);
  EXPECT_EQ(m.run({"one.dir", "two.dir", "out.dir"}), 0);
  CatalogueBytes merged;
  merged.header(2, 3, 4).volume("DISK").volume("DISK");
  merged.dir(0, "Root").dir(0, kSubdirectory).dir(1, kSubdirectory);
  // Both inputs are the same, so the copies differ only by the shift: disk 0 becomes 1 and
  // subdirectory 1 becomes 2, while B.TXT stays in the root at 0.
  for (uint16_t disk : {uint16_t{0}, uint16_t{1}}) {
    merged.file("A", "TXT", disk, static_cast<uint16_t>(disk + 1)).with(kComment).with(kCategory);
    merged.file("B", "TXT", disk, 0).with(kOther).none();
  }
  EXPECT_EQ(m.os.host().contents("OUT.DIR"), merged.s);
}

// Each case types answers up to the point where the merge must stop. An empty screenTail leaves
// the screen unchecked; status, error text and file count are checked in every case.
TEST(Volmerge, ProblemsBeforeTheOutputAreFatalStops) {
  CatalogueBytes release1;
  release1.header(0, 1, 0, "1.1").dir(0, "Root");
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string screenTail;
    const char* error;
  } cases[] = {
      {"empty first name", {""}, "Enter name of first input database: \n", "Need a file name!"},
      {"esc",
       {"\x1b"},
       "Enter name of first input database: \n*** Command aborted ***\n",
       "Need a file name!"},
      {"missing",
       {"none.dir"},
       "Enter name of first input database: \x1b[KNONE.DIR\n",
       "Can't open file"},
      {"not a catalogue",
       {"junk.dir"},
       "Enter name of first input database: \x1b[KJUNK.DIR\n",
       "Not a DRAVENTO database!"},
      {"release 1",
       {"one.dir", "old.dir"},
       "Enter name of first input database: \x1b[KONE.DIR\n2 disks, 2 subdirectories, 3 files\n"
       "Enter name of second input database: \x1b[KOLD.DIR\n"
       "This is a release 1 database.  It must be loaded and resaved by\n"
       "any DRAVENTO 2.xx or 3.xx version to convert it to a form which this\n"
       "routine can handle.\n",
       "Bad version"},
      {"output exists", {"one.dir", "two.dir", "one.dir"}, "", "File already exists"},
      {"output is a directory", {"one.dir", "two.dir", "sub"}, "", "File already exists"},
      {"output is a link", {"one.dir", "two.dir", "link.dir"}, "", "File already exists"},
      {"no output name", {"one.dir", "two.dir", ""}, "", "Need an output file name"},
  };
  for (const Case& c : cases) {
    MergeRun m;
    // One letter too many in the first line is enough for the file not to be taken as a catalogue.
    m.os.host().addFile("JUNK.DIR", "DRAVENTOX\n3.1\n");
    m.os.host().addFile("OLD.DIR", release1.s);
    // SUB and LINK.DIR occupy names without being files, so the count of four below leaves them
    // out.
    m.os.host().addDirectory("SUB");
    m.os.host().links.push_back("LINK.DIR");
    EXPECT_EQ(m.run(c.lines), 32767) << c.what;
    std::string screen = m.os.takeScreen();
    if (!c.screenTail.empty()) {
      EXPECT_EQ(screen, kTitle + c.screenTail) << c.what;
    }
    // The reason for a fatal stop goes to the error text, which is why the expected screens end
    // before it.
    EXPECT_EQ(m.os.errorText(), std::string("\nABORT:- ") + c.error + "\n") << c.what;
    EXPECT_EQ(fileNames(m.os.host()).size(), 4u) << c.what;  // ONE, TWO, JUNK, OLD: nothing written
  }
  MergeRun m;
  // With nothing writable the scratch file cannot be made. That is still a fatal stop, as the
  // copying has not begun.
  m.os.host().readOnly = true;
  EXPECT_EQ(m.run({"one.dir", "two.dir", "out.dir"}), 32767);
  EXPECT_EQ(m.os.errorText(), "\nABORT:- Can't open output file\n");
}

TEST(Volmerge, InputThatEndsAtAPromptIsAnEmptyAnswer) {
  // The expected screens are put together from these pieces; the second and third begin with the
  // echo of the answer before them.
  const std::string first = "Enter name of first input database: ";
  const std::string second =
      "\x1b[KONE.DIR\n2 disks, 2 subdirectories, 3 files\n"
      "Enter name of second input database: ";
  const std::string output =
      "\x1b[KTWO.DIR\n2 disks, 3 subdirectories, 4 files\n"
      "Enter name for merged database: ";
  struct Case {
    const char* keys;  // everything piped in
    std::string screen;
    const char* error;
  } cases[] = {
      {"", first + "\n", "Need a file name!"},
      {"one.dir\r", first + second + "\n", "Need a file name!"},
      {"one.dir\rtwo.dir\r", first + second + output + "\n", "Need an output file name"},
      // A last line without its line end is no answer either.
      {"one.dir\rtwo.dir\rout.dir", first + second + output + "\x1b[KOUT.DIR\n",
       "Need an output file name"},
      {"one.d", first + "\x1b[KONE.D\n", "Need a file name!"},
  };
  for (const Case& c : cases) {
    MergeRun m;
    m.os.type(c.keys);
    int status = -1;
    try {
      // Must end by itself when the keys run out: Merge has the console take the end of input as
      // an empty line, and an empty name is a fatal stop.
      status = volmerge::runVolmerge(m.os);
    } catch (const ProgramExit& e) {
      status = e.status;
    }
    EXPECT_EQ(status, 32767) << c.keys;
    EXPECT_EQ(m.os.takeScreen(), kTitle + c.screen) << c.keys;
    // A name cut off before its ENTER is echoed but not used, so out.dir in full still counts as
    // no output name.
    EXPECT_EQ(m.os.errorText(), std::string("\nABORT:- ") + c.error + "\n") << c.keys;
    EXPECT_EQ(fileNames(m.os.host()), (std::vector<std::string>{"ONE.DIR", "TWO.DIR"})) << c.keys;
  }
}

TEST(Volmerge, RefusesMergesThatOverflowTheCountsOrTheVolumeIndexes) {
  // Each row passes one limit by exactly one: 0x4000 + 0x4001 = 32769 disks, 0x8000 + 0x8000 - 1 =
  // 65535 subdirectories, 0x8000 + 0x7FFF = 65535 files.
  struct Case {
    uint16_t d1, s1, f1, d2, s2, f2;
    const char* error;
  } cases[] = {
      {0x4000, 1, 0, 0x4001, 1, 0,
       "Merged database too large: 32769 disks (32768 max), 1 subdirectories (65534 max), 0 files "
       "(65534 max)"},
      {0, 0x8000, 0, 0, 0x8000, 0,
       "Merged database too large: 0 disks (32768 max), 65535 subdirectories (65534 max), 0 files "
       "(65534 max)"},
      {0, 1, 0x8000, 0, 1, 0x7FFF,
       "Merged database too large: 0 disks (32768 max), 1 subdirectories (65534 max), 65535 files "
       "(65534 max)"},
  };
  for (const Case& c : cases) {
    // Bare headers are enough, because the refusal looks at the counts before a record is read.
    MergeRun m(CatalogueBytes().header(c.d1, c.s1, c.f1).s,
               CatalogueBytes().header(c.d2, c.s2, c.f2).s);
    EXPECT_EQ(m.run({"one.dir", "two.dir", "out.dir"}), 32767);
    EXPECT_EQ(m.os.errorText(), std::string("\nABORT:- ") + c.error + "\n");
    EXPECT_EQ(fileNames(m.os.host()).size(), 2u);
  }
  // Exactly at the limits the merge goes on (and here fails for want of records).
  MergeRun m(CatalogueBytes().header(0x4000, 1, 0x7FFF).s,
             CatalogueBytes().header(0x4000, 0x7FFF, 0x7FFF).s);
  // 32768 disks and 65534 files are just allowed, so the output name is asked for; the copy then
  // fails at the first volume.
  EXPECT_EQ(m.run({"one.dir", "two.dir", "out.dir"}), volmerge::kMergeFailed);
  std::string screen = m.os.takeScreen();
  EXPECT_NE(screen.find(
                "16384 disks, 32767 subdirectories, 32767 files\nEnter name for merged database: "),
            std::string::npos);
  EXPECT_EQ(screen.substr(screen.size() - 25), "Error reading input file\n");
  EXPECT_EQ(fileNames(m.os.host()).size(), 2u);
}

TEST(Volmerge, ReadErrorsLeaveNoOutput) {
  const std::string two = secondInput();
  // Tries every length short of the whole file, so the end falls within each header line, count
  // and record in turn.
  for (size_t cut = 0; cut < two.size(); ++cut) {
    MergeRun m(firstInput(), two.substr(0, cut));
    std::vector<std::string> lines = {"one.dir", "two.dir"};
    // The header is 13 bytes of text lines and three 16-bit counts, 19 in all. With less, the
    // merge fails before it asks for an output name, so none is typed.
    bool headerWhole = cut >= 19;
    if (headerWhole) lines.push_back("out.dir");
    EXPECT_EQ(m.run(lines), volmerge::kMergeFailed) << "cut at " << cut;
    std::string screen = m.os.takeScreen();
    EXPECT_EQ(screen.substr(screen.size() - 25), "Error reading input file\n") << "cut at " << cut;
    // For the longer cuts the scratch file had already been begun; it must be gone as well.
    EXPECT_EQ(fileNames(m.os.host()), (std::vector<std::string>{"ONE.DIR", "TWO.DIR"}))
        << "cut at " << cut;
  }
}

TEST(Volmerge, WriteAndCloseErrorsLeaveNoOutput) {
  const size_t size = mergedOutput().size();
  // From no byte at all to one short of the whole; 19 ends exactly after the header. The outcome
  // must be the same wherever the write stops.
  for (long limit : {0L, 10L, 19L, 100L, static_cast<long>(size) - 1}) {
    MergeRun m;
    m.os.host().writeLimit = limit;
    EXPECT_EQ(m.run({"one.dir", "two.dir", "out.dir"}), volmerge::kMergeFailed) << limit;
    std::string screen = m.os.takeScreen();
    EXPECT_EQ(screen.substr(screen.size() - 26), "Error writing output file\n") << limit;
    EXPECT_EQ(fileNames(m.os.host()), (std::vector<std::string>{"ONE.DIR", "TWO.DIR"})) << limit;
  }
  MergeRun m;
  // A failed close has its own message and is followed by the Done line, yet the status is
  // kMergeFailed and no output stays.
  m.os.host().failClose = true;
  EXPECT_EQ(m.run({"one.dir", "two.dir", "out.dir"}), volmerge::kMergeFailed);
  EXPECT_EQ(m.os.takeScreen(), prompts("ONE.DIR", "TWO.DIR", "OUT.DIR") +
                                   "Error: duplicate volume name DISK1      \n"
                                   "Error closing output file\n** Done **\n");
  EXPECT_EQ(fileNames(m.os.host()), (std::vector<std::string>{"ONE.DIR", "TWO.DIR"}));
}

TEST(Volmerge, TheOutputAppearsWholeInOneStepAndNeverOverAnything) {
  MergeRun m;
  m.os.host().links.push_back("~DRV0000.TMP");  // planted at the first scratch name
  // The link at the first scratch name is passed over, while this leftover file is removed and its
  // name used again, as the journal below shows.
  m.os.host().addFile("~DRV0001.TMP", "left by a merge that was cut short");
  EXPECT_EQ(m.run({"one.dir", "two.dir", "out.dir"}), 0);
  EXPECT_EQ(m.os.host().contents("OUT.DIR"), mergedOutput());
  // The order matters: the data is synced before the rename, so the output name never stands for
  // unsynced bytes, and the directory is synced after it so that the new name lasts.
  EXPECT_EQ(
      m.os.host().journal,
      (std::vector<std::string>{"remove ~DRV0001.TMP", "create ~DRV0001.TMP", "sync ~DRV0001.TMP",
                                "rename ~DRV0001.TMP OUT.DIR", "sync directory OUT.DIR"}));
  EXPECT_EQ(fileNames(m.os.host()), (std::vector<std::string>{"ONE.DIR", "TWO.DIR", "OUT.DIR"}));

  // A cut at any step leaves no output or the whole of it.
  for (size_t cut = 0; cut <= 4; ++cut) {
    MergeRun k;
    // With no leftover to remove, four of the five steps above remain; the loop allows from none
    // to all four of them.
    k.os.host().changesBeforeCut = static_cast<long>(cut);
    try {
      k.run({"one.dir", "two.dir", "out.dir"});
    } catch (const platform::PowerCut&) {
    }
    // Drops what had not been synced at the cut. Without this, a rename made before the sync would
    // go unnoticed.
    k.os.host().loseUnsyncedData();
    auto out = k.os.host().contents("OUT.DIR");
    EXPECT_TRUE(!out || *out == mergedOutput()) << "cut at " << cut;
  }

  // A file that appears under the output name during the merge is kept.
  MergeRun late;
  // The hook runs before each change, so the other file appears after openOutput found the name
  // free and just before the rename.
  late.os.host().beforeChange = [&](const std::string& change) {
    if (change.rfind("rename ", 0) == 0) late.os.host().addFile("OUT.DIR", "someone else's");
  };
  // The late clash ends as a fatal stop, with the same words as a name that was taken from the
  // start.
  EXPECT_EQ(late.run({"one.dir", "two.dir", "out.dir"}), 32767);
  EXPECT_EQ(late.os.errorText(), "\nABORT:- File already exists\n");
  EXPECT_EQ(late.os.host().contents("OUT.DIR"), "someone else's");
  EXPECT_EQ(fileNames(late.os.host()), (std::vector<std::string>{"ONE.DIR", "TWO.DIR", "OUT.DIR"}));
}

// A merge and a save of another program in the same directory (a W, a
// configuration save) share the scratch names and the clean-up: the other
// save, killed as it is about to move its file into place while the merge
// waits to give its output the name, never takes the merge's scratch
// file, and the output is the merged catalogue.
TEST(Volmerge, AMergeBesideAKilledSaveKeepsItsOwnOutput) {
  MergeRun m;
  // The nested save sends its changes through the same hook: inSave tells them from the merge's
  // own, and saved keeps the save from being started twice.
  bool inSave = false, saved = false;
  m.os.host().beforeChange = [&](const std::string& change) {
    if (inSave) {
      // Ends the other save just before its file would move into place; its earlier changes are
      // let through.
      if (change.rfind("replace ", 0) == 0) throw platform::PowerCut{};
      return;
    }
    // Waits for the merge's rename, when its scratch file is complete but does not yet have the
    // output name.
    if (saved || change.rfind("rename ", 0) != 0) return;
    saved = inSave = true;
    try {
      std::unique_ptr<catalogue::SafeSave> other = catalogue::SafeSave::begin(m.os, "OTHER.DIR");
      ASSERT_TRUE(other);
      ASSERT_EQ(other->write("another program's"), catalogue::SaveOutcome::Done);
      // Must be left by the exception from the hook; coming back means that the kill did not
      // happen, and the next line reports it.
      other->replace();
      ADD_FAILURE() << "the other save was to be killed";
    } catch (const platform::PowerCut&) {
    }
    inSave = false;
  };
  EXPECT_EQ(m.run({"one.dir", "two.dir", "out.dir"}), 0);
  // Shows that the hook did run; without it the test would also pass if no rename had been seen.
  EXPECT_TRUE(saved);
  EXPECT_EQ(m.os.host().contents("OUT.DIR"), mergedOutput());
}

}  // namespace
