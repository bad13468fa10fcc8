// --duplicates and --match over a catalogue with a companion index: copies
// grouped by contents where they were read, by name, size and date where
// not; disks held against a DAT as known dumps, known disks in another
// container, unknown or not checked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/catalogue_codec.h"
#include "catalogue/companion_beside.h"
#include "checksum/digest_text.h"
#include "dravento/command_line.h"
#include "support/noted_catalogue.h"
#include "support/program_fixture.h"

namespace dravento {
namespace {

using testing_support::noteDisk;
using testing_support::noteFile;
using testing_support::sumsOf;

/// A collection of four disks: ONE and TWO one disk in two images, a
/// file on both read for its contents, a file on both not read, an
/// archive on THREE with a member of the same name, size and date.
std::string writeCollection(platform::TestPlatform& os, bool withIndex) {
  testing_support::ProgramFixture f;
  catalogue::Catalogue& cat = f.p->cat;
  testing_support::CatalogueBuilder b(*f.p);
  cat.notes.kept = true;
  const std::string big(1000, 'x');
  const uint16_t one = b.volume("ONE");
  const uint16_t docs = b.subdir(one, "\\DOCS");
  noteFile(cat, b.file(one, docs, "BIG.DAT", 1000), {std::nullopt, 1000, sumsOf(big), {}});
  // README.TXT agrees in name, size and date on both disks but gets no noteFile, so it can only be
  // grouped without its contents. EMPTY.TXT agrees too, yet at 0 bytes it wastes nothing, and the
  // expected report leaves it out.
  b.file(one, 0, "README.TXT", 44, 0x1234);
  b.file(one, 0, "EMPTY.TXT", 0);
  // The image's size and sums come first, then those of its sectors; for a raw image they are
  // equal. The 11 is a noted figure, not the length of the hashed text, so the DAT below must give
  // 11 as well.
  noteDisk(cat, one,
           {"/img/one.img", "raw image", 11u, sumsOf("image one"), 11u, sumsOf("image one"),
            std::nullopt});
  const uint16_t two = b.volume("TWO");
  noteFile(cat, b.file(two, 0, "BIG.DAT", 1000), {"Big Data.dat", 1000, sumsOf(big), {}});
  b.file(two, 0, "README.TXT", 44, 0x1234);
  b.file(two, 0, "EMPTY.TXT", 0);
  // OTHER.DAT has BIG.DAT's size but different contents, so it must not turn up as a copy.
  noteFile(cat, b.file(two, 0, "OTHER.DAT", 1000),
           {std::nullopt, 1000, sumsOf(std::string(1000, 'y')), {}});
  // The image's own size and sums differ from ONE's while the sectors' agree. That makes TWO a
  // second image of one disk for --duplicates and a known disk in another container for --match.
  noteDisk(cat, two,
           {"/img/two.imd", "ImageDisk image", 9u, sumsOf("imd bytes"), 11u, sumsOf("image one"),
            std::nullopt});
  const uint16_t three = b.volume("THREE");
  const uint16_t zip = b.file(three, 0, "T.ZIP", 700);
  b.member(zip, "BIG.DAT", 1000);
  noteDisk(cat, three,
           {"/img/three.img", "raw image", 5u, sumsOf("three"), 5u, sumsOf("three"), std::nullopt});
  // FOUR gets no noteDisk, which is why --match reports it as not checked.
  b.volume("FOUR");
  const std::string bytes = catalogue::encode(cat);
  os.host().addFile("DRAVENTO.DIR", bytes);
  // The index is made from the same bytes that are written as the catalogue, so any change to the
  // collection belongs before the encode.
  if (withIndex) {
    std::string index;
    EXPECT_TRUE(catalogue::companionFileBytes(cat, bytes, index).ok());
    os.host().addFile("DRAVENTO.DIX", index);
  }
  return bytes;
}

// Runs commands on a fresh platform that holds the collection. err() empties the error text as it
// returns it, so each call shows only what was written since the last one.
struct Shell {
  platform::TestPlatform os;
  explicit Shell(bool withIndex = true) { writeCollection(os, withIndex); }
  int run(const std::vector<std::string>& args) { return runCommandLine(os, args); }
  std::string out() { return os.takeScreen(); }
  std::string err() { return std::exchange(os.errorText(), {}); }
};

TEST(DuplicatesCommand, GroupsCopiesTheLargestWasteFirst) {
  Shell s;
  EXPECT_EQ(s.run({"--duplicates"}), 0);
  EXPECT_EQ(s.err(), "");
  const std::string sha = checksum::hexText(sumsOf(std::string(1000, 'x')).sha1);
  // Waste is the size times one less than the copies: 3 of 1000 bytes give 2000, 2 of 44 give 44.
  // BIG.DAT is listed twice because the archive member was not read: all three agree by name, size
  // and date, and the two that were read agree by SHA-1 as well.
  EXPECT_EQ(s.out(),
            "3 copies of 1000 bytes, 2000 bytes wasted (same name, size and date; contents not "
            "compared):\n"
            "  ONE          \\DOCS\\BIG.DAT\n"
            "  TWO          \\BIG.DAT  (Big Data.dat)\n"
            "  THREE        \\T.ZIP[BIG.DAT]\n"
            "2 copies of 1000 bytes, 1000 bytes wasted (same SHA-1 " +
                sha +
                "):\n"
                "  ONE          \\DOCS\\BIG.DAT\n"
                "  TWO          \\BIG.DAT  (Big Data.dat)\n"
                "2 copies of 44 bytes, 44 bytes wasted (same name, size and date; contents not "
                "compared):\n"
                "  ONE          \\README.TXT\n"
                "  TWO          \\README.TXT\n"
                "2 images of one disk (same sectors, 11 bytes):\n"
                "  ONE          /img/one.img (raw image)\n"
                "  TWO          /img/two.imd (ImageDisk image)\n");

  // Without the index every copy is compared by name, size and date.
  Shell plain(false);
  EXPECT_EQ(plain.run({"--duplicates"}), 0);
  const std::string said = plain.out();
  EXPECT_EQ(said.find("SHA-1"), std::string::npos) << said;
  EXPECT_EQ(said.find("images of one disk"), std::string::npos) << said;
  EXPECT_EQ(said.substr(0, said.find('\n')),
            "3 copies of 1000 bytes, 2000 bytes wasted (same name, size and date; contents not "
            "compared):");

  Shell none;
  none.os.host().find("DRAVENTO.DIR")->content = catalogue::encode(catalogue::Catalogue());
  none.os.removeDrive('Z');
  // DRAVENTO.DIR still exists here, so exit code 2 shows that a named catalogue that is missing is
  // not replaced by the default one.
  EXPECT_EQ(none.run({"--duplicates", "MISSING.DIR"}), 2);
  EXPECT_NE(none.err().find("File MISSING.DIR not found"), std::string::npos);
}

/// A DAT of two games: ONE's image by SHA-1, and a disk by CRC-32 and size
/// only, whose image is TWO's decoded sectors.
std::string datText() {
  // The second game's ROM has THREE's size, 5, but the CRC-32 of a different text. Size alone must
  // not count as a match, so THREE stays unknown.
  const companion::Sums one = sumsOf("image one");
  return "<?xml version=\"1.0\"?>\n"
         "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
         "\"http://www.logiqx.com/Dats/datafile.dtd\">\n"
         "<datafile><header><name>Test DAT</name></header>\n"
         "<game name=\"First Game (1987)\"><description>x</description>"
         "<rom name=\"first.img\" size=\"11\" sha1=\"" +
         checksum::hexText(one.sha1) +
         "\"/></game>\n"
         "<game name=\"Other Game\"><rom name=\"other.img\" size=\"5\" crc=\"" +
         checksum::crc32Text(sumsOf("not three").crc32) +
         "\" status=\"baddump\"/></game>\n"
         "</datafile>\n";
}

TEST(MatchCommand, TellsEachDiskWhatItIs) {
  Shell s;
  s.os.host().addFile("TEST.DAT", datText());
  EXPECT_EQ(s.run({"--match", "test.dat"}), 0);
  EXPECT_EQ(s.err(), "");
  EXPECT_EQ(s.out(),
            "ONE          known dump: First Game (1987) / first.img  [Test DAT]\n"
            "TWO          known disk in another container (ImageDisk image): First Game (1987) / "
            "first.img  [Test DAT]\n"
            "THREE        unknown\n"
            "FOUR         not checked: read without checksums\n");
  // The catalogue named last, by its name or by what it holds.
  s.os.host().addFile("OTHER.CAT", s.os.host().contents("DRAVENTO.DIR").value_or(""));
  // The index is copied under the new catalogue's base name, since the checksums that identify ONE
  // come from it and not from the catalogue.
  s.os.host().addFile("OTHER.DIX", s.os.host().contents("DRAVENTO.DIX").value_or(""));
  for (const char* catalogue : {"dravento.dir", "other.cat"}) {
    EXPECT_EQ(s.run({"--match", "test.dat", catalogue}), 0) << catalogue;
    EXPECT_NE(s.out().find("ONE          known dump"), std::string::npos) << catalogue;
  }
  // A ROM known by CRC-32 and size only; its status is said.
  s.os.host().addFile("CRC.DAT",
                      "<datafile><game name=\"Three\"><rom name=\"three.img\" size=\"5\" crc=\"" +
                          checksum::crc32Text(sumsOf("three").crc32) +
                          "\" status=\"verified\"/></game></datafile>");
  // Both the CRC-32 and the size of 5 agree with THREE, which is enough without a SHA-1. This DAT
  // has no header name, so the line ends after the status with no name in square brackets.
  EXPECT_EQ(s.run({"--match", "crc.dat"}), 0);
  EXPECT_NE(s.out().find("THREE        known dump: Three / three.img (verified)\n"),
            std::string::npos);

  Shell nothing;
  nothing.os.host().addFile("EMPTY.DAT", "<datafile/>");
  // A well-formed DAT without a single ROM gives exit code 1, apart from the 2 of a refused or
  // missing file.
  EXPECT_EQ(nothing.run({"--match", "empty.dat"}), 1);
}

TEST(MatchCommand, ADatThatCannotBeTrustedIsRefused) {
  const struct {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"an entity bomb",
       "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
       "\"&a;&a;&a;&a;\">]><datafile>&b;</datafile>",
       "DAT file bomb.dat refused: line 1: "},
      {"not XML", "DRAVENTO\n3.1\n", "DAT file bomb.dat refused: line 1: "},
      {"a control character in its message", "<datafile><game name=\"\x01\"></datafile>",
       "DAT file bomb.dat refused: line 1: "},
  };
  for (const auto& c : cases) {
    Shell s;
    s.os.host().addFile("BOMB.DAT", c.text);
    EXPECT_EQ(s.run({"--match", "bomb.dat"}), 2) << c.what;
    const std::string err = s.err();
    // Searching backwards from position 0 tests for a prefix, so the reason after the line number
    // may be worded freely. The next check makes sure the control character from the DAT is not
    // echoed to the terminal.
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << c.what << ": " << err;
    EXPECT_EQ(err.find('\x01'), std::string::npos) << c.what;
    EXPECT_EQ(s.out(), "") << c.what;
  }
  Shell missing;
  EXPECT_EQ(missing.run({"--match", "gone.dat"}), 2);
  EXPECT_EQ(missing.err(), "DAT file gone.dat not found\n");
  // With no name after --match, readArguments already refuses the line, before a DAT or catalogue
  // is looked for.
  EXPECT_EQ(missing.run({"--match"}), 2);
  EXPECT_NE(missing.err().find("--match needs one or more DAT files"), std::string::npos);
}

}  // namespace
}  // namespace dravento
