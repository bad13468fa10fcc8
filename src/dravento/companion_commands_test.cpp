// --find and --export with a companion index beside the catalogue: long
// names are matched and shown, the notes come out as columns of their
// own; without an index both print what they always printed.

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

/// A machine with the noted sample as DRAVENTO.DIR, with its index or without.
struct Shell {
  platform::TestPlatform os;
  // The index is made from the very bytes stored as DRAVENTO.DIR, so the two belong together. It
  // is built and checked for both kinds of shell and stored for one, so two shells differ in
  // nothing but the DRAVENTO.DIX file.
  explicit Shell(bool withIndex) {
    testing_support::ProgramFixture f;
    testing_support::addNotedSample(*f.p);
    const std::string bytes = catalogue::encode(f.p->cat);
    os.host().addFile("DRAVENTO.DIR", bytes);
    std::string index;
    EXPECT_TRUE(catalogue::companionFileBytes(f.p->cat, bytes, index).ok());
    if (withIndex) os.host().addFile("DRAVENTO.DIX", index);
  }
  int run(const std::vector<std::string>& args) { return runCommandLine(os, args); }
  std::string out() { return os.takeScreen(); }
  // Empties the text as it hands it over, so a later check sees what was written since.
  std::string err() { return std::exchange(os.errorText(), {}); }
};

// Has no line end, so that a case can add either the long name or a bare newline; kReadme has its
// own, as its line is the same with and without an index.
const char* kCopyright = "COPYRI~1 TXT       3   1/ 6/87  12:00:00  GAMES 1     \\DOCS";
const char* kReadme = "README   TXT      44   1/ 6/87  12:00:00  GAMES 1     Root  a comment\n";

TEST(CompanionCommands, FindMatchesAndShowsLongNames) {
  const struct {
    std::vector<std::string> args;
    std::string withIndex;
    std::string without;
    int status;
  } cases[] = {
      {{"--find", "copyright*"}, std::string(kCopyright) + "  COPYRIGHT.txt\n", "", 0},
      {{"--find", "COPYRI~1.TXT"},
       std::string(kCopyright) + "  COPYRIGHT.txt\n",
       std::string(kCopyright) + "\n",
       0},
      {{"--find", "readme.txt"}, kReadme, kReadme, 0},
      // A member's stored name: shown only where it is not its 8.3 name.
      {{"--find", "game.*"},
       "GAME     EXE    5000   1/ 6/87  12:00:00  GAMES 1     Root[TOOLS.ARC]  game.exe\n",
       "GAME     EXE    5000   1/ 6/87  12:00:00  GAMES 1     Root[TOOLS.ARC]\n",
       0},
      {{"--find", "DATA.BIN"},
       "DATA     BIN     100   1/ 6/87  12:00:00  GAMES 1     Root[TOOLS.ARC]\n",
       "DATA     BIN     100   1/ 6/87  12:00:00  GAMES 1     Root[TOOLS.ARC]\n",
       0},
      {{"--find", "other a*"},
       "A        TXT       1   1/ 6/87  12:00:00  TWIN        Root  other a.txt\n",
       "",
       0},
  };
  // Each run gets a fresh shell, so no output carries over from one case to the next.
  for (const auto& c : cases) {
    for (bool withIndex : {true, false}) {
      Shell s(withIndex);
      const std::string& want = withIndex ? c.withIndex : c.without;
      // Finding nothing is status 1 whatever the case's own status says; the error stream must
      // stay empty then too, since no match is an outcome and not a failure.
      EXPECT_EQ(s.run(c.args), want.empty() ? 1 : c.status) << c.args[1] << withIndex;
      EXPECT_EQ(s.out(), want) << c.args[1] << withIndex;
      EXPECT_EQ(s.err(), "") << c.args[1] << withIndex;
    }
  }
  // A spec beyond code page 437 can only match long names.
  Shell with(true);
  // The bytes are the UTF-8 form of U+2603. With an index the spec is searched for and matches
  // nothing, status 1; without one no name could match, so it is refused with status 2 and a
  // message.
  EXPECT_EQ(with.run({"--find", "\xE2\x98\x83*"}), 1);
  EXPECT_EQ(with.err(), "");
  Shell without(false);
  EXPECT_EQ(without.run({"--find", "\xE2\x98\x83*"}), 2);
  EXPECT_NE(without.err().find("outside code page 437"), std::string::npos);
}

TEST(CompanionCommands, ExportGainsTheNotesColumns) {
  Shell with(true);
  ASSERT_EQ(with.run({"--export", "csv"}), 0);
  const std::string csv = with.out();
  // The substring runs through the newline, so the CR LF line end is compared along with the
  // column names.
  EXPECT_EQ(csv.substr(0, csv.find('\n') + 1),
            "disk,subdirectory,name,extension,archive_name,archive_extension,size,date,time,"
            "comment,category,long_name,crc32,sha1,member_crc,member_crc_kind,source_path,"
            "source_kind\r\n");
  // The two empty cells before the path are the member checksum and its kind, which this file, not
  // being in an archive, lacks. The path and kind of the source come from the notes of its disk.
  EXPECT_NE(csv.find("GAMES 1,\\DOCS,COPYRI~1,TXT,,,3,1987-01-06,12:00:00,,,COPYRIGHT.txt,"
                     "352441c2,a9993e364706816aba3e25717850c26c9cd0d89d,,,"
                     "/home/me/Games 1 (1987).imd,ImageDisk image\r\n"),
            std::string::npos)
      << csv;
  // An archive member is the other way round: crc32 and sha1 are empty and the checksum stands in
  // member_crc with its kind.
  EXPECT_NE(csv.find("GAMES 1,Root,GAME,EXE,TOOLS,ARC,5000,1987-01-06,12:00:00,,,game.exe,,,"
                     "deadbeef,crc32,"),
            std::string::npos)
      << csv;

  ASSERT_EQ(with.run({"--export", "jsonl", "--volumes"}), 0);
  const std::string jsonl = with.out();
  EXPECT_EQ(jsonl.substr(0, jsonl.find('\n') + 1),
            "{\"disk\":\"GAMES 1\",\"total_bytes\":362496,\"free_bytes\":100000,\"files\":5,"
            "\"subdirectories\":1,\"indexed_date\":\"1987-01-06\",\"bootable\":false,"
            "\"source_path\":\"/home/me/Games 1 (1987).imd\",\"source_kind\":\"ImageDisk image\","
            "\"source_size\":380000,\"image_crc32\":\"" +
                checksum::crc32Text(testing_support::sumsOf("imd").crc32) + "\",\"image_sha1\":\"" +
                checksum::hexText(testing_support::sumsOf("imd").sha1) + "\",\"sectors_crc32\":\"" +
                checksum::crc32Text(testing_support::sumsOf("sectors").crc32) +
                "\",\"sectors_sha1\":\"" +
                checksum::hexText(testing_support::sumsOf("sectors").sha1) +
                "\",\"indexed_at\":\"2024-02-29 23:59:58\"}\n");
  // A disk without notes keeps the keys with null values, so its line has the same shape as the
  // others.
  EXPECT_NE(jsonl.find("{\"disk\":\"TWIN\",\"total_bytes\":362496,\"free_bytes\":100000,"
                       "\"files\":1,\"subdirectories\":0,\"indexed_date\":\"1987-01-06\","
                       "\"bootable\":false,\"source_path\":null,\"source_kind\":null,"
                       "\"source_size\":null,\"image_crc32\":null,\"image_sha1\":null,"
                       "\"sectors_crc32\":null,\"sectors_sha1\":null,\"indexed_at\":null}\n"),
            std::string::npos)
      << jsonl;

  // Without an index: the columns of old, nothing more.
  Shell without(false);
  ASSERT_EQ(without.run({"--export", "csv"}), 0);
  const std::string plain = without.out();
  EXPECT_EQ(plain.substr(0, plain.find('\n') + 1),
            "disk,subdirectory,name,extension,archive_name,archive_extension,size,date,time,"
            "comment,category\r\n");
  EXPECT_EQ(plain.find("COPYRIGHT"), std::string::npos);
}

TEST(CompanionCommands, AnIndexSetAsideIsSaidOnTheErrorStream) {
  Shell s(true);
  s.os.host().find("DRAVENTO.DIX")->content = "not a database at all";
  EXPECT_EQ(s.run({"--find", "copyright*"}), 1);
  EXPECT_EQ(s.out(), "");
  EXPECT_EQ(s.err(), "Companion index DRAVENTO.DIX set aside: file is not a database\n");
}

}  // namespace
}  // namespace dravento
