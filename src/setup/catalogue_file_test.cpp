/*
 * Checks that a catalogue file is loaded, refused and written back byte for byte as the tests
 * spell out. A test builds the bytes with Bytes, loads them into a Fixture, then compares the
 * catalogue, the text on the scripted screen and, for round trips, the bytes written from the
 * catalogue. Loads usually go through readCatalogue, which prints; readCatalogueFile is called
 * directly where the LoadResult or a special file object matters. A refused load must leave an
 * empty catalogue with just the Root entry. Taking the screen text also clears it, so a test with
 * several loads takes it between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "setup/catalogue_file_dialogue.h"
#include "support/catalogue_bytes.h"
#include "support/catalogue_fixture.h"
#include "support/test_platform.h"

namespace catalogue {
namespace {

using setup::loadCatalogue;
using setup::readCatalogue;
using setup::saveCatalogue;

using platform::keys::kEsc;

using Bytes = testing_support::CatalogueBytes;

/// Two disks; disk 0 has \UTIL, a file in it, one in the root and an archive
/// with a member; disk 1 has \GAMES and one file there.
std::string sampleFile(const std::string& version = "3.1") {
  Bytes b;
  // The three counts are disks, subdirectories and files. Disk 0 below states 4 files, which
  // includes the archive member, and 1 subdirectory, since Root is not counted for a disk.
  b.line("DRAVENTO").line(version).word(2).word(3).word(5);
  b.volume("DISK1", 362496, 1024, 4, 1, 0x0E26, 'Y');
  b.volume("GAMES DISK", 737280, 0, 1, 1, 0x0E27, 'N');
  b.dir(0, "Root").dir(0, "\\UTIL").dir(1, "\\GAMES");
  b.file("COMMAND", "COM", 0, 0).none().with("Shell");
  b.file("LIST", "COM", 0, 1).with("Vern's lister").with("Utility");
  b.file("TOOLS", "ARC", 0, 1).none().none();
  // Bit 8000h in the disk number marks an archive member; the other bits still give the disk, here
  // 0. The next number is then the index of the archive among the files, so 2 means TOOLS.ARC and
  // not \GAMES.
  b.file("README", "", 0x8000, 2).with("Inside the archive").none();
  b.file("ROGUE", "EXE", 1, 2, 0x12345678).none().with("Games");
  return b.s;
}

/// A scripted machine with a catalogue allocated for the default maxima.
struct Fixture : testing_support::CatalogueFixture {
  // Goes through the loader that prints. The name passed here is the one shown when the first line
  // is not the expected magic.
  LoadOutcome load(const std::string& bytes) {
    platform::StringFile in(bytes);
    return readCatalogue(cat, con, in, "DRAVENTO.DIR", limits);
  }
  // Uses EXPECT because a gtest ASSERT returns without a value and would not compile in a method
  // that returns a string.
  std::string written() {
    testing_support::WrittenCatalogue w = testing_support::writeToText(cat);
    EXPECT_TRUE(w.ok);
    return w.bytes;
  }
  // State required after a refused load. The subdirectory count is asserted before path 0 is
  // looked up; a failed ASSERT leaves just this method, so the calling test carries on.
  void expectEmpty() {
    EXPECT_EQ(cat.volumeCount(), 0);
    EXPECT_EQ(cat.fileCount(), 0);
    ASSERT_EQ(cat.dirCount(), 1);
    EXPECT_STREQ(catalogue::dirPath(cat, 0), "Root");
    EXPECT_EQ(cat.order.size(), 0u);
  }
};

TEST(CatalogueFile, LoadsEveryFieldAndWritesTheSameBytes) {
  Fixture f;
  const std::string bytes = sampleFile();
  ASSERT_EQ(f.load(bytes), LoadOutcome::Loaded);
  EXPECT_EQ(f.os.takeScreen(), "\n\nLoading...\n");
  ASSERT_EQ(f.cat.volumeCount(), 2);
  ASSERT_EQ(f.cat.dirCount(), 3);
  ASSERT_EQ(f.cat.fileCount(), 5);
  const VolumeEntry& v = f.cat.volume(0);
  // Disk names are held padded with blanks to eleven characters, so DISK1 is followed by six.
  EXPECT_STREQ(v.name, "DISK1      ");
  EXPECT_EQ(v.totalBytes, 362496u);
  EXPECT_EQ(v.freeBytes, 1024u);
  EXPECT_EQ(v.fileCount, 4);
  EXPECT_EQ(v.dirCount, 1);
  EXPECT_EQ(v.indexedDate, 0x0E26);
  EXPECT_EQ(v.bootable, 'Y');
  EXPECT_EQ(f.cat.dirs[2].volume, 1);
  EXPECT_STREQ(catalogue::dirPath(f.cat, 1), "\\UTIL");
  const FileEntry& member = f.cat.file(3);
  EXPECT_STREQ(member.name, "README");
  EXPECT_TRUE(member.isArcMember());
  EXPECT_EQ(member.dir, 2);
  EXPECT_STREQ(f.cat.c_str(member.comment), "Inside the archive");
  EXPECT_FALSE(member.category.present());
  EXPECT_FALSE(f.cat.file(0).comment.present());
  EXPECT_STREQ(f.cat.c_str(f.cat.file(0).category), "Shell");
  EXPECT_EQ(f.cat.file(4).size, 0x12345678u);
  // The sample passes neither date nor time, so these two values are the ones the byte builder
  // puts in by default.
  EXPECT_EQ(f.cat.file(4).date, 0x0E21);
  EXPECT_EQ(f.cat.file(4).time, 0x6000);
  // After a load the sort order is the order of the records in the file.
  for (uint16_t i = 0; i < 5; ++i) EXPECT_EQ(f.cat.order[i], i);
  EXPECT_EQ(f.written(), bytes);
}

TEST(CatalogueFile, LoadReplacesTheOldCatalogueAndClearsUnsaved) {
  Fixture f;
  ASSERT_EQ(f.load(sampleFile()), LoadOutcome::Loaded);
  // Set by hand so that the check at the end proves the load itself cleared the flag.
  f.cat.unsaved = true;
  // Drops the output of the first load, so the comparison below sees the second one alone.
  f.os.takeScreen();
  Bytes small;
  small.line("DRAVENTO").line("3.1").word(1).word(1).word(1);
  small.volume("ONE", 1, 1, 1, 0, 0, 'N').dir(0, "Root").file("A", "B", 0, 0).none().none();
  ASSERT_EQ(f.load(small.s), LoadOutcome::Loaded);
  // The catalogue still holds the two sample disks when the second load starts, hence the freeing
  // notice; a load into a catalogue without disks shows just the line ends before "Loading...".
  EXPECT_EQ(
      f.os.takeScreen(),
      "Freeing previously used space, may take a while for large database...\n\nLoading...\n");
  EXPECT_EQ(f.cat.volumeCount(), 1);
  EXPECT_EQ(f.cat.dirCount(), 1);
  EXPECT_FALSE(f.cat.unsaved);
}

TEST(CatalogueFile, ReleaseOneFileLoadsWithoutCategoriesAndIsSavedAsCurrent) {
  Fixture f;
  Bytes old;
  // In a 1.0 file a record carries one text, the comment. Writing uses the 3.1 layout, so the
  // expected bytes below differ in the version line and in an added blank category after each
  // comment.
  old.line("DRAVENTO").line("1.0").word(1).word(1).word(2);
  old.volume("OLD", 1, 2, 2, 0, 0, 'N').dir(0, "Root");
  old.file("A", "TXT", 0, 0).with("first").file("B", "TXT", 0, 0).none();
  ASSERT_EQ(f.load(old.s), LoadOutcome::Loaded);
  EXPECT_STREQ(f.cat.c_str(f.cat.file(0).comment), "first");
  EXPECT_FALSE(f.cat.file(0).category.present());
  Bytes now;
  now.line("DRAVENTO").line("3.1").word(1).word(1).word(2);
  now.volume("OLD", 1, 2, 2, 0, 0, 'N').dir(0, "Root");
  now.file("A", "TXT", 0, 0).with("first").none().file("B", "TXT", 0, 0).none().none();
  EXPECT_EQ(f.written(), now.s);
}

TEST(CatalogueFile, AnyMarkerOtherThanBlankIntroducesAText) {
  Fixture f;
  Bytes b;
  // Version 2.0 already has both texts per file, unlike 1.0.
  b.line("DRAVENTO").line("2.0").word(1).word(1).word(1);
  b.volume("V", 0, 0, 1, 0, 0, 'N').dir(0, "Root").file("A", "", 0, 0);
  // The markers are put in as raw bytes, X before the comment and 01h before the category, and
  // neither may become part of the text.
  b.text("X").line("odd marker").text("\x01").line("control marker");
  ASSERT_EQ(f.load(b.s), LoadOutcome::Loaded);
  EXPECT_STREQ(f.cat.c_str(f.cat.file(0).comment), "odd marker");
  EXPECT_STREQ(f.cat.c_str(f.cat.file(0).category), "control marker");
}

TEST(CatalogueFile, TextsAndRecordBytesKeepAllEightBits) {
  Fixture f;
  Bytes b;
  b.line("DRAVENTO").line("3.1").word(1).word(1).word(1);
  // The literals are split because a hex escape takes in as many hex digits as follow: the D of
  // DISK and the B and E of BER would otherwise be read as part of the escape. The subdirectory
  // record is spelled out as disk number and path line, which also shows that path 0 is kept as
  // read and not replaced by "Root".
  b.volume(
       "\x8E"
       "DISK",
       0, 0, 1, 0, 0, 'N')
      .word(0)
      .line("R\xEFot");
  b.file(
       "\x81"
       "BER",
       "\xE9", 0, 0)
      .with("caf\xE9")
      .none();
  ASSERT_EQ(f.load(b.s), LoadOutcome::Loaded);
  EXPECT_EQ(f.cat.volume(0).name[0], '\x8E');
  EXPECT_EQ(f.cat.file(0).name[0], '\x81');
  EXPECT_EQ(f.cat.file(0).ext[0], '\xE9');
  EXPECT_STREQ(f.cat.c_str(f.cat.file(0).comment), "caf\xE9");
  EXPECT_STREQ(catalogue::dirPath(f.cat, 0), "R\xEFot");
  EXPECT_EQ(f.written(), b.s);
}

// Names, paths, comments and categories keep every byte a hand-made file
// gave them: control bytes and whole escape sequences stay,
// and the file written from them is the file read.
TEST(CatalogueFile, ControlBytesAndEscapesInNamesAndTextsAreKeptAndWrittenBack) {
  Fixture f;
  Bytes b;
  b.header(1, 3, 2).volume("EVIL\x1b[2J").dir(0, "Root").dir(0, "\\A\aB").dir(0, "\\\x1b]0;t\x07");
  // The carriage return at the end of the category must survive: a text ends at the line feed
  // alone.
  b.file("X\x07Y", "C\x7f", 0, 1).with("\x1b]0;title\x07 ok").with("tab\there\r");
  b.file("\x01\x1b", "\x1b[H", 0, 2).with("\x01\x02\x03\x1b[?1049h\x1b[8m\x7f").none();
  const std::string bytes = b.s;
  ASSERT_EQ(f.load(bytes), LoadOutcome::Loaded);
  // The name has 8 characters, counting the escape byte as one, so 3 blanks fill it up to eleven.
  EXPECT_STREQ(f.cat.volume(0).name, "EVIL\x1b[2J   ");
  EXPECT_STREQ(catalogue::dirPath(f.cat, 1), "\\A\aB");
  EXPECT_STREQ(catalogue::dirPath(f.cat, 2), "\\\x1b]0;t\x07");
  EXPECT_STREQ(f.cat.file(0).name, "X\x07Y");
  EXPECT_STREQ(f.cat.file(0).ext, "C\x7f");
  EXPECT_STREQ(f.cat.c_str(f.cat.file(0).comment), "\x1b]0;title\x07 ok");
  EXPECT_STREQ(f.cat.c_str(f.cat.file(0).category), "tab\there\r");
  EXPECT_STREQ(f.cat.file(1).ext, "\x1b[H");
  EXPECT_EQ(f.written(), bytes);
}

/// Bytes after the last record, which a load never reads: with them the
/// reader's buffer holds the longest record there can be after each record,
/// and records are taken whole rather than piece by piece.
const std::string kTrailingBytes(600, '-');

// Texts are read several characters at a time; a byte that ends a text
// must be found at every place of a line, in paths and texts alike, and
// every other byte anywhere stays (8Ah and 80h among them, which are a line
// feed and a terminator but for bit 7); whether the record is taken whole
// or piece by piece.
TEST(CatalogueFile, EveryPlaceOfALongTextIsReadAlike) {
  const std::string plain = "abcdefghijklmnopqrstuvwx";
  // What a C string shows of the text: everything up to the first zero byte, or the whole text
  // when there is none, as find then gives npos. With a zero at place 5 the result is "abcde". The
  // zero does not end the line, so the texts behind it must still be found in their places.
  auto expected = [](const std::string& text) { return text.substr(0, text.find('\0')); };
  for (char odd : {'\x07', '\x7F', '\x9B', '\xFF', '\xC1', '\0', '\x80', '\x8A', '\x1b'}) {
    for (size_t at = 0; at < plain.size(); ++at) {
      std::string text = plain;
      text[at] = odd;
      Fixture f;
      Bytes b;
      b.header(1, 2, 1).volume("V").dir(0, "Root").dir(0, text);
      // The category is the text twice, 48 characters, so the odd byte is also met at places 24 to
      // 47.
      b.file("A", "", 0, 1).with(text).with(text + text);
      // The second round loads the same records with 600 bytes behind them into the same
      // catalogue, replacing the first load. That takes the whole-record path, while the bare file
      // ends too soon after its records for it.
      for (const std::string& after : {std::string(), kTrailingBytes}) {
        ASSERT_EQ(f.load(b.s + after), LoadOutcome::Loaded) << at;
        EXPECT_EQ(catalogue::dirPath(f.cat, 1), expected(text)) << int(odd) << " at " << at;
        EXPECT_EQ(f.cat.c_str(f.cat.file(0).comment), expected(text)) << int(odd) << " at " << at;
        EXPECT_EQ(f.cat.c_str(f.cat.file(0).category), expected(text + text))
            << int(odd) << " at " << at;
      }
    }
  }
}

/// A file that hands out its bytes a few at a time, so that a reader's
/// buffer ends at ever other places.
class PieceFile : public platform::File {
 public:
  explicit PieceFile(std::string bytes) : bytes_(std::move(bytes)) {}
  // Goes through unsigned char so that a byte FFh comes back as 255 and is not mistaken for the -1
  // that marks the end. It shares the position with read(), so the two can be mixed.
  int getByte() override {
    return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : -1;
  }
  size_t read(void* out, size_t n) override {
    // Call by call the limit runs 1, 2, up to 13 and then starts again at 1. Less is returned when
    // the caller asks for less or the data runs out, and 0 at the end.
    n = std::min({n, bytes_.size() - at_, 1 + pieces_++ % 13});
    std::memcpy(out, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }
  bool writeBytes(const char*, size_t) override { return false; }
  bool close() override { return true; }

 private:
  std::string bytes_;
  size_t at_ = 0;
  size_t pieces_ = 0;
};

TEST(CatalogueFile, FilesWithAndWithoutTextsReadAlikeWhereverTheReadsEnd) {
  // Files whose texts come and go in a pattern, read whole (some 200 KB,
  // past the reader's and the writer's own buffers) and in pieces of 1 to
  // 13 bytes, which cut every kind of record at every place; for both file
  // versions. Comments of every length from 1 to 71 are written back at
  // ever other places of the writer's buffer.
  for (const char* version : {"3.1", "1.0"}) {
    // Governs both building and checking: a 1.0 record gets no category, not even a blank marker.
    const bool release1 = version[0] == '1';
    constexpr uint16_t kFiles = 4000;
    Bytes b;
    b.line("DRAVENTO").line(version).word(1).word(1).word(kFiles);
    b.volume("V", 1, 0, kFiles, 0, 0, 'N');
    b.dir(0, "Root");
    // Both texts are computed from the file number, so the checks can build them again instead of
    // storing them. Comments go to odd numbers, and as 71 is odd too, all lengths still occur:
    // file 71 gets "!" and file 141 gets 70 letters and the mark.
    auto comment = [](int i) { return std::string(static_cast<size_t>(i % 71), 'c') + "!"; };
    auto category = [](int i) { return "k" + std::string(static_cast<size_t>(i % 3), 'x'); };
    for (int i = 0; i < kFiles; ++i) {
      b.file(("F" + std::to_string(i)).c_str(), "TXT", 0, 0, static_cast<uint32_t>(i));
      // The remainder by 4 picks the texts: 0 none, 1 comment, 2 category, 3 both. Neighbouring
      // records therefore always differ in shape.
      if (i % 4 == 1 || i % 4 == 3) {
        b.with(comment(i));
      } else {
        b.none();
      }
      if (!release1) {
        if (i % 4 >= 2) {
          b.with(category(i));
        } else {
          b.none();
        }
      }
    }
    Fixture f;
    // 4000 files exceed the fixture's default limit of 1000, so the tables and the limits given to
    // the reader are both raised, to the same numbers.
    allocateCatalogue(f.cat, kFiles, 1, 1);
    f.limits = CatalogueLimits{kFiles, 1, 1};
    ASSERT_EQ(f.load(b.s), LoadOutcome::Loaded) << version;
    ASSERT_EQ(f.cat.fileCount(), kFiles);
    // Kept from the load in one go, as the measure for the load in pieces that follows. The field
    // checks further down then run on the catalogue read in pieces.
    const std::string whole = f.written();
    PieceFile pieces(b.s);
    ASSERT_EQ(readCatalogueFile(f.cat, pieces, f.limits).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(f.written(), whole);
    for (uint16_t i = 0; i < kFiles; ++i) {
      const FileEntry& e = f.cat.file(i);
      ASSERT_EQ(e.name, "F" + std::to_string(i)) << version;
      ASSERT_EQ(e.size, i);
      ASSERT_EQ(e.comment.present(), i % 4 == 1 || i % 4 == 3) << i;
      ASSERT_STREQ(f.cat.c_str(e.comment), e.comment.present() ? comment(i).c_str() : "") << i;
      ASSERT_EQ(e.category.present(), !release1 && i % 4 >= 2) << i;
      ASSERT_STREQ(f.cat.c_str(e.category), e.category.present() ? category(i).c_str() : "") << i;
    }
    // A 1.0 file is written back in the 3.1 layout, so its bytes cannot match the input.
    if (!release1) {
      EXPECT_EQ(whole, b.s);
    }
  }
}

// An empty file counts as a read error, not as a wrong magic. All three counters stay at -1
// because no table was started.
TEST(CatalogueFile, ZeroByteFileIsAReadErrorWithNothingBegun) {
  Fixture f;
  EXPECT_EQ(f.load(""), LoadOutcome::ReadError);
  EXPECT_EQ(f.os.takeScreen(),
            "\n\nLoading...\a\nError reading database, nv, ns, nf = -1, -1, -1.\n");
  f.expectEmpty();
}

TEST(CatalogueFile, WrongMagicEmptiesTheCatalogue) {
  Fixture f;
  ASSERT_EQ(f.load(sampleFile()), LoadOutcome::Loaded);
  f.os.takeScreen();
  std::string freeing = "Freeing previously used space, may take a while for large database...";
  // One wrong letter, one letter too many, and an empty first line: a matching beginning is not
  // enough. These files stop after one or two lines and still give NotCatalogue, so the magic is
  // judged before the counts are needed.
  for (const char* first : {"DRAVENTX\n3.1\n", "DRAVENTOS\n3.1\n", "\n"}) {
    EXPECT_EQ(f.load(first), LoadOutcome::NotCatalogue) << first;
    EXPECT_EQ(f.os.takeScreen(),
              freeing + "\n\nLoading...\a\nDRAVENTO.DIR is not a DRAVENTO database!\n");
    // The first refusal has already emptied the catalogue, so later rounds have no disks to free
    // and show no notice.
    freeing.clear();
    f.expectEmpty();
  }
}

TEST(CatalogueFile, CutAtEveryByteIsAReadErrorThatLeavesAnEmptyCatalogue) {
  const std::string bytes = sampleFile();
  // The longest cut loses nothing but the line feed after "Games", and even that must fail: a last
  // line without its end is not accepted. A cut inside the first line is likewise a read error and
  // not a wrong magic.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    Fixture f;
    EXPECT_EQ(f.load(bytes.substr(0, cut)), LoadOutcome::ReadError) << "cut at " << cut;
    // Compares just the fixed beginning of the report, since the counters depend on the cut.
    EXPECT_NE(f.os.takeScreen().find("\a\nError reading database, nv, ns, nf = "),
              std::string::npos);
    f.expectEmpty();
  }
}

TEST(CatalogueFile, ReadErrorNamesTheLastGoodAndTheFirstBadFile) {
  const std::string bytes = sampleFile();
  // The third file record (TOOLS.ARC) starts after the header, the volumes,
  // the subdirectories and the first two files.
  size_t third = bytes.find("TOOLS");
  // Counters are indexes from 0, and -1 means the table was not reached. A cut in the third file
  // gives nf = 2. A cut inside a path leaves ns at the last complete subdirectory: \GAMES is
  // number 2, yet ns is 1. Twelve bytes into TOOLS the name is known but not the disk, so "on" is
  // followed by nothing; at 25 the disk is known too. A failure in file 0 has no last good file
  // and so no second line. The 19 is the header: lines of 9 and 4 bytes and three two-byte counts.
  struct Case {
    size_t cut;
    const char* report;
  } cases[] = {
      {third + 12,
       "\a\nError reading database, nv, ns, nf = 1, 2, 2.\n"
       "Last good, first bad: LIST.COM on DISK1       and TOOLS.ARC on \n"},
      {third + 25,
       "\a\nError reading database, nv, ns, nf = 1, 2, 2.\n"
       "Last good, first bad: LIST.COM on DISK1       and TOOLS.ARC on DISK1      \n"},
      {bytes.find("COMMAND") + 30, "\a\nError reading database, nv, ns, nf = 1, 2, 0.\n"},
      {bytes.find("\\GAMES") + 2, "\a\nError reading database, nv, ns, nf = 1, 1, -1.\n"},
      {19 + 30, "\a\nError reading database, nv, ns, nf = 1, -1, -1.\n"},
  };
  for (const Case& c : cases) {
    Fixture f;
    EXPECT_EQ(f.load(bytes.substr(0, c.cut)), LoadOutcome::ReadError);
    EXPECT_EQ(f.os.takeScreen(), std::string("\n\nLoading...") + c.report) << "cut at " << c.cut;
  }
}

TEST(CatalogueFile, CountsOfFFFFAreReadErrors) {
  for (int which = 0; which < 3; ++which) {
    Bytes b;
    b.line("DRAVENTO").line("3.1");
    // One count at a time is FFFFh, the other two are 1.
    for (int i = 0; i < 3; ++i) b.word(i == which ? 0xFFFF : 1);
    // Supplies plenty of bytes after the counts, so the error must come from the count and not
    // from the file ending early.
    b.s += std::string(200, '\0');
    Fixture f;
    EXPECT_EQ(f.load(b.s), LoadOutcome::ReadError);
    EXPECT_EQ(f.os.takeScreen(),
              "\n\nLoading...\a\nError reading database, nv, ns, nf = -1, -1, -1.\n");
  }
}

TEST(CatalogueFile, CountsAboveTheMaximaAreRefused) {
  // After the refusal: the limits the file needs, and where they are set.
  const std::string withO = ": set them with O.\n";
  const std::string beyondO =
      ": O sets up to 16379, the configuration file up to 65534 (32767 disks); see dravento(1), "
      "FILES.\n";
  // The first three cases lie one past the default limits of 100 disks, 200 subdirectories and
  // 1000 files. The pair 16379 and 16380 brackets the point where the advice changes from O to the
  // configuration file.
  struct Case {
    uint16_t volumes, dirs, files;
    std::string how;
  } cases[] = {
      {101, 1, 0, withO},   {1, 201, 0, withO},     {1, 1, 1001, withO},
      {1, 1, 16379, withO}, {1, 1, 16380, beyondO}, {16380, 70, 40000, beyondO},
  };
  for (const Case& c : cases) {
    Bytes b;
    // The file ends after the counts. The refusal must therefore come before any record is read,
    // or the outcome would be a read error.
    b.line("DRAVENTO").line("3.1").word(c.volumes).word(c.dirs).word(c.files);
    Fixture f;
    EXPECT_EQ(f.load(b.s), LoadOutcome::TooLarge);
    char expected[300];
    // The message names files, disks, subdirectories, whereas the file stores disks,
    // subdirectories, files.
    std::snprintf(
        expected, sizeof expected,
        "\n\nLoading...\n\aDatabase too large, has %d files, %d disks, %d subdirectories.\n"
        "Configuration info must be changed to read this database.\n"
        "It needs limits of at least %d files, %d disks, %d subdirectories",
        c.files, c.volumes, c.dirs, c.files, c.volumes, c.dirs);
    EXPECT_EQ(f.os.takeScreen(), expected + c.how);
    f.expectEmpty();
  }
  // More disks than a file can number: no limits hold it.
  Bytes b;
  // One more than the 32767 disks named in the message, so the advice about where to set limits
  // gives way to a plain refusal.
  b.line("DRAVENTO").line("3.1").word(32768).word(1).word(0);
  Fixture f;
  EXPECT_EQ(f.load(b.s), LoadOutcome::TooLarge);
  EXPECT_EQ(f.os.takeScreen(),
            "\n\nLoading...\n\aDatabase too large, has 0 files, 32768 disks, 1 subdirectories.\n"
            "Configuration info must be changed to read this database.\n"
            "No limits hold it: a catalogue has at most 32767 disks and 65534 files and "
            "subdirectories.\n");
}

TEST(CatalogueFile, TheReaderTellsWhatHappenedAndPrintsNothing) {
  Bytes head;
  head.header(1, 2, 2).volume("DISK1").dir(0, "Root").dir(0, "\\D");
  {
    Fixture f;
    // Bytes(head) is a copy, so the shared head stays as it is for the later block. BAD.X names
    // disk 3 although there is one disk, which makes file 1 the first bad one and leaves its disk
    // name empty.
    platform::StringFile in(
        Bytes(head).file("GOOD", "TXT", 0, 1).none().none().file("BAD", "X", 3, 1).s);
    const LoadResult r = readCatalogueFile(f.cat, in, f.limits);
    EXPECT_EQ(r.outcome, LoadOutcome::ReadError);
    EXPECT_EQ(r.lastVolume, 0);
    EXPECT_EQ(r.lastSubdirectory, 1);
    EXPECT_EQ(r.lastFile, 1);
    // Stops the test here if either is missing, because both are dereferenced below.
    ASSERT_TRUE(r.lastGood && r.firstBad);
    EXPECT_EQ(r.lastGood->name + "." + r.lastGood->ext + " on " + r.lastGood->volume,
              "GOOD.TXT on DISK1      ");
    EXPECT_EQ(r.firstBad->name + "." + r.firstBad->ext + " on " + r.firstBad->volume, "BAD.X on ");
    EXPECT_EQ(f.os.takeScreen(), "");
    f.expectEmpty();
  }
  {
    Fixture f;
    // A header alone is enough: 5000 files break the limit of 1000, and the counts are handed back
    // although no record was read.
    platform::StringFile in(Bytes().header(2, 1, 5000).s);
    const LoadResult r = readCatalogueFile(f.cat, in, f.limits);
    EXPECT_EQ(r.outcome, LoadOutcome::TooLarge);
    EXPECT_EQ(r.counts.files, 5000);
    EXPECT_FALSE(r.lastGood);
    EXPECT_EQ(f.os.takeScreen(), "");
  }
  {
    Fixture f;
    platform::StringFile in(
        Bytes(head).file("GOOD", "TXT", 0, 1).none().none().file("MORE", "", 0, 0).none().none().s);
    const LoadResult r = readCatalogueFile(f.cat, in, f.limits);
    EXPECT_EQ(r.outcome, LoadOutcome::Loaded);
    EXPECT_FALSE(r.closeFailed);
    EXPECT_EQ(f.cat.fileCount(), 2);
    EXPECT_EQ(f.os.takeScreen(), "");
  }
}

TEST(CatalogueFile, LinesLongerThanTheirRoomAreReadErrors) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* counters;
  };
  // Announces two subdirectories and one file but holds just Root, so each case adds the rest and
  // puts the long line where it wants it.
  Bytes head;
  head.line("DRAVENTO")
      .line("3.1")
      .word(1)
      .word(2)
      .word(1)
      .volume("V", 0, 0, 1, 1, 0, 'N')
      .dir(0, "Root");
  // The limit for comments and categories lies between these two: 254 characters are accepted, 255
  // are refused.
  const std::string fits(254, 'a'), over(255, 'a');
  Case cases[] = {
      {"version", Bytes().line("DRAVENTO").line("3.1.123").word(0).word(1).word(0).s, "-1, -1, -1"},
      {"path", Bytes(head).dir(0, "\\" + over).s, "0, 0, -1"},
      {"comment", Bytes(head).dir(0, "\\D").file("A", "", 0, 1).with(over).none().s, "0, 1, 0"},
      {"category", Bytes(head).dir(0, "\\D").file("A", "", 0, 1).none().with(over).s, "0, 1, 0"},
  };
  for (const Case& c : cases) {
    // Runs each case with and without bytes behind it, so that both ways of taking a record apply
    // the same limit.
    for (const std::string& after : {std::string(), kTrailingBytes}) {
      Fixture f;
      EXPECT_EQ(f.load(c.bytes + after), LoadOutcome::ReadError) << c.what;
      EXPECT_EQ(f.os.takeScreen(),
                std::string("\n\nLoading...\a\nError reading database, nv, ns, nf = ") +
                    c.counters + ".\n")
          << c.what;
      f.expectEmpty();
    }
  }
  for (const std::string& after : {std::string(), kTrailingBytes}) {
    Fixture f;
    EXPECT_EQ(f.load(Bytes(head).dir(0, "\\D").file("A", "", 0, 1).with(fits).with(fits).s + after),
              LoadOutcome::Loaded);
    EXPECT_EQ(f.cat.file(0).comment.length, 254u);
    EXPECT_EQ(f.cat.text(f.cat.file(0).category), fits);
  }
}

TEST(CatalogueFile, IndexesOutsideTheTablesAreRefusedAsReadErrors) {
  // Valid disks are 0 and 1, valid subdirectories 0 and 1, valid files 0 to 2. For a member,
  // marked by 8000h, dir is the index of its archive. The report names the disk of X.Y where its
  // number is valid and leaves it blank for disk 2. A subdirectory refused for its disk is counted
  // in ns, unlike one whose path is cut short.
  struct Case {
    const char* what;
    uint16_t dirVolume;
    uint16_t volume, dir;  // of file 1
    const char* report;
  } cases[] = {
      {"subdirectory on a missing disk", 2, 0, 0,
       "\a\nError reading database, nv, ns, nf = 1, 1, -1.\n"},
      {"file on a missing disk", 0, 2, 0,
       "\a\nError reading database, nv, ns, nf = 1, 1, 1.\n"
       "Last good, first bad: ARCHIVE.ARC on DISK1       and X.Y on \n"},
      {"member on a missing disk", 0, 0x8002, 0,
       "\a\nError reading database, nv, ns, nf = 1, 1, 1.\n"
       "Last good, first bad: ARCHIVE.ARC on DISK1       and X.Y on \n"},
      {"file in a missing subdirectory", 0, 1, 2,
       "\a\nError reading database, nv, ns, nf = 1, 1, 1.\n"
       "Last good, first bad: ARCHIVE.ARC on DISK1       and X.Y on DISK2      \n"},
      {"member of a missing archive", 0, 0x8000, 3,
       "\a\nError reading database, nv, ns, nf = 1, 1, 1.\n"
       "Last good, first bad: ARCHIVE.ARC on DISK1       and X.Y on DISK1      \n"},
      {"member of itself", 0, 0x8000, 1,
       "\a\nError reading database, nv, ns, nf = 1, 1, 1.\n"
       "Last good, first bad: ARCHIVE.ARC on DISK1       and X.Y on DISK1      \n"},
      {"member of a later member", 0, 0x8000, 2,
       "\a\nError reading database, nv, ns, nf = 1, 1, 1.\n"
       "Last good, first bad: ARCHIVE.ARC on DISK1       and X.Y on DISK1      \n"},
  };
  for (const Case& c : cases) {
    Bytes b;
    b.line("DRAVENTO").line("3.1").word(2).word(2).word(3);
    b.volume("DISK1", 0, 0, 2, 1, 0, 'N').volume("DISK2", 0, 0, 1, 0, 0, 'N');
    b.dir(0, "Root").dir(c.dirVolume, "\\SUB");
    b.file("ARCHIVE", "ARC", 0, 1).none().none();
    b.file("X", "Y", c.volume, c.dir).none().none();
    // Makes index 2 a file that exists, itself a member of file 0. An X.Y that points to it is
    // thus refused although the number is within the table, and so is one that points to itself at
    // 1.
    b.file("Z", "Z", 0x8000, 0).none().none();
    Fixture f;
    EXPECT_EQ(f.load(b.s), LoadOutcome::ReadError) << c.what;
    EXPECT_EQ(f.os.takeScreen(), std::string("\n\nLoading...") + c.report) << c.what;
    f.expectEmpty();
  }
}

TEST(CatalogueFile, EmptyCatalogueAndMembersInRangeLoad) {
  Fixture f;
  // No disks and no files is a valid catalogue as long as Root is there; the same header with 0
  // subdirectories is refused below.
  EXPECT_EQ(f.load(Bytes().line("DRAVENTO").line("3.1").word(0).word(1).word(0).dir(0, "Root").s),
            LoadOutcome::Loaded);
  EXPECT_EQ(f.cat.dirCount(), 1);
  Bytes zeroDirs;
  zeroDirs.line("DRAVENTO").line("3.1").word(0).word(0).word(0);
  EXPECT_EQ(f.load(zeroDirs.s), LoadOutcome::ReadError);
  f.expectEmpty();
}

}  // namespace
}  // namespace catalogue
