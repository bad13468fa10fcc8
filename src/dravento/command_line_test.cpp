/*
 * Tests the shell commands from their arguments to their exit status, screen text and error text.
 * Catalogues are built in memory, written to bytes and placed as files on a scripted machine, so a
 * run through Shell also covers reading the file back. Expected listings are spelled out byte for
 * byte, which makes column widths, line ends and character conversion part of what is tested.
 * Taking the screen or error text empties it, so several runs can share one Shell as long as each
 * text is taken before the next one is checked.
 */
#include "dravento/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/config_defaults.h"
#include "dravento/find_command.h"
#include "setup/config_file.h"
#include "support/catalogue_builder.h"
#include "support/catalogue_fixture.h"
#include "support/host_files.h"
#include "support/program_fixture.h"
#include "support/test_platform.h"

namespace dravento {
namespace {

using testing_support::CatalogueBuilder;
using testing_support::ProgramFixture;

/// The bytes of a small catalogue: two disks, a subdirectory, an archive
/// with a member, a name without extension, a name on both disks.
std::string sampleCatalogue() {
  // The order of these calls is the order of the unsorted listings expected below. A member
  // follows its archive, as FIRST.TXT follows TOOLS.ARC.
  ProgramFixture f;
  CatalogueBuilder b(*f.p);
  // Dates and times are packed DOS words. 0x0E26 holds year 7, month 1 and day 6, so 1987-01-06;
  // the time 0x6000 is 12:00:00. MAIN.C has 0x0C21 for 1986-01-01 and 0x4A3D for hour 9, minute 17
  // and 29 two-second steps, so 9:17:58.
  uint16_t work = b.volume("WORK", 1000, 362496, 0x0E26, 'Y');
  uint16_t games = b.volume("GAMES");
  uint16_t src = b.subdir(work, "\\SRC");
  b.file(work, 0, "NOTES.TXT", 1200, 0x0E26, 0x6000, "shopping list", "Docs");
  b.file(work, src, "MAIN.C", 5000, 0x0C21, 0x4A3D);
  b.file(work, 0, "README", 10);
  uint16_t arc = b.file(games, 0, "TOOLS.ARC", 470);
  b.member(arc, "FIRST.TXT", 14);
  b.file(games, 0, "NOTES.TXT", 99);
  return testing_support::writeToText(f.p->cat).bytes;
}

/// A scripted machine with the sample catalogue as DRAVENTO.DIR.
struct Shell {
  platform::TestPlatform os;
  Shell() { os.host().addFile("DRAVENTO.DIR", sampleCatalogue()); }
  // Uses the default ending, which frees the catalogue before returning; that is what lets a test
  // call this repeatedly on the same machine.
  int run(const std::vector<std::string>& args) { return runCommandLine(os, args); }
  std::string out() { return os.takeScreen(); }
  // Leaves the error text empty, so the next check sees just what was written since.
  std::string err() { return std::exchange(os.errorText(), {}); }
};

// The listing line of each file in the sample. Files added without a date show 1/6/87 and
// 12:00:00, which come from the builder's defaults.
const char* kNotesWork =
    "NOTES    TXT    1200   1/ 6/87  12:00:00  WORK        Root  shopping list  (Docs)\n";
const char* kMain = "MAIN     C      5000   1/ 1/86   9:17:58  WORK        \\SRC\n";
const char* kReadme = "README            10   1/ 6/87  12:00:00  WORK        Root\n";
const char* kTools = "TOOLS    ARC     470   1/ 6/87  12:00:00  GAMES       Root\n";
const char* kFirst = "FIRST    TXT      14   1/ 6/87  12:00:00  GAMES       Root[TOOLS.ARC]\n";
const char* kNotesGames = "NOTES    TXT      99   1/ 6/87  12:00:00  GAMES       Root\n";

TEST(FindCommand, SpecsSelectAsSelectionOptionOneDoes) {
  struct Case {
    std::vector<std::string> args;
    std::string lines;
    int status;
  };
  const std::string all = std::string(kNotesWork) + kMain + kReadme + kTools + kFirst + kNotesGames;
  const std::vector<Case> cases = {
      {{"--find", "*.TXT"}, std::string(kNotesWork) + kFirst + kNotesGames, 0},
      {{"--find", "notes.txt"}, std::string(kNotesWork) + kNotesGames, 0},
      {{"--find", "*.*"}, all, 0},
      {{"--find", "*"}, kReadme, 0},  // no extension pattern: files without one
      {{"--find", "?????.*"}, std::string(kNotesWork) + kMain + kTools + kFirst + kNotesGames, 0},
      {{"--find", "M*.?"}, kMain, 0},
      {{"--find", "*.ARC"}, kTools, 0},
      {{"--find", "*.TXTZ"},
       std::string(kNotesWork) + kFirst + kNotesGames,
       0},                               // cut to 3, as the prompt cuts it
      {{"--find", "READMEXYZ"}, "", 1},  // cut to READMEXY
      {{"--find", "ZZ*.*"}, "", 1},
      {{"--find", "NOTES.T"}, "", 1},
      {{"--find", "*.*", "MISSING.DIR"}, "", 2},
      {{"--find", "*.*", "--sort", "-5"},
       std::string(kMain) + kNotesWork + kTools + kNotesGames + kFirst + kReadme,
       0},
      {{"--find", "*.TXT", "--sort", "3,1"}, std::string(kFirst) + kNotesGames + kNotesWork, 0},
      {{"--find", "*.*", "--sort", "0"}, all, 0},
      {{"--find", "*.*", "--sort", "11"}, "", 2},
      {{"--find", "*.*", "--sort", "x"}, "", 2},
      {{"--find", ""}, "", 2},
      {{"--find"}, "", 2},
  };
  for (const Case& c : cases) {
    // A new machine for each case, so that no output or setting carries over from the one before.
    Shell s;
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(s.run(c.args), c.status) << shown;
    EXPECT_EQ(s.out(), c.lines) << shown;
  }
}

TEST(FindCommand, ErrorsGiveTheLoadMessageOnTheErrorStream) {
  struct Case {
    std::string file;
    std::string bytes;
    std::string message;
  };
  const std::string sample = sampleCatalogue();
  // The last case cuts 30 bytes off the end of a good catalogue. The load then names the last file
  // it could read, TOOLS.ARC, and the first it could not, its member FIRST.TXT.
  const std::vector<Case> cases = {
      {"MISSING.DIR", "", "File MISSING.DIR not found\n"},
      {"TEXT.DIR", "just some text\n", "TEXT.DIR is not a DRAVENTO database!\n"},
      {"EMPTY.DIR", "", "Error reading database, nv, ns, nf = -1, -1, -1.\n"},
      {"CUT.DIR", sample.substr(0, sample.size() - 30),
       "Error reading database, nv, ns, nf = 1, 1, 4.\n"
       "Last good, first bad: TOOLS.ARC on GAMES       and FIRST.TXT on GAMES      \n"},
  };
  for (const Case& c : cases) {
    Shell s;
    // MISSING.DIR is the one case that must not exist. EMPTY.DIR is put there with no bytes, which
    // has to give a reading error and not "not found".
    if (c.file != "MISSING.DIR") s.os.host().addFile(c.file, c.bytes);
    EXPECT_EQ(s.run({"--find", "*.*", c.file}), 2) << c.file;
    EXPECT_EQ(s.out(), "") << c.file;
    EXPECT_EQ(s.err(), c.message) << c.file;
  }
}

TEST(FindCommand, TheDefaultCatalogueIsTheOneGOffers) {
  Shell s;
  // The catalogue is moved to a name the program does not offer by itself, so the first run must
  // fail. DRVODIR then holds just CATS, and the run succeeds only if the .DIR ending is completed.
  s.os.host().addFile("CATS.DIR", s.os.host().contents("DRAVENTO.DIR").value());
  s.os.host().removeFile("DRAVENTO.DIR");
  EXPECT_EQ(s.run({"--find", "*.ARC"}), 2);
  EXPECT_EQ(s.err(), "File DRAVENTO.DIR not found\n");
  s.os.env["DRVODIR"] = "CATS";
  EXPECT_EQ(s.run({"--find", "*.ARC"}), 0);
  EXPECT_EQ(s.out(), kTools);
  EXPECT_EQ(s.run({"--find", "*.ARC", "CATS.DIR"}), 0);
  EXPECT_EQ(s.out(), kTools);
}

TEST(FindCommand, TheLayoutFollowsTheConfigurationFile) {
  Shell s;
  {
    // The file is produced by the program's own configuration writer, not typed in by hand, so
    // this test keeps to whatever layout that writer uses.
    program::Program writer(s.os);
    config::setStartupDefaults(writer.cfg, 500000);
    writer.cfg.printSize = 0;
    writer.cfg.printVolume = 0;
    writer.cfg.flagDuplicates = 1;
    writer.cfg.oneLine = 0;  // own lines in a printed listing; still one line here
    setup::writeConfiguration(writer, "MY.CNF");
  }
  // Drops anything that writing the configuration put on the screen; otherwise it would stand
  // before the listing compared below.
  s.os.takeScreen();
  s.os.env["DRVOCNF"] = "MY.CNF";
  EXPECT_EQ(s.run({"--find", "NOTES.*"}), 0);
  // The size and disk columns are gone, as the settings ask. The second NOTES.TXT, on the other
  // disk, has the star that marks a duplicate.
  EXPECT_EQ(s.out(),
            "NOTES    TXT    1/ 6/87  12:00:00 Root  shopping list  (Docs)\n"
            "NOTES    TXT*   1/ 6/87  12:00:00 Root\n");
  EXPECT_EQ(s.err(), "");
}

TEST(FindCommand, AConfigurationFileThatCannotBeReadIsAnError) {
  Shell s;
  // DRVOCNF is not set here, so the file is found under its default name. A bad configuration
  // stops the command even though the catalogue itself could be read.
  s.os.host().addFile("DRAVENTO.CNF", "SOMETHING ELSE\n");
  EXPECT_EQ(s.run({"--find", "*.*"}), 2);
  EXPECT_EQ(s.out(), "");
  EXPECT_EQ(s.err(),
            "DRAVENTO.CNF is not a DRAVENTO configuration file!\n"
            "Error reading configuration file DRAVENTO.CNF,\n"
            "possibly created by a previous version of DRAVENTO?\n");
}

TEST(FindCommand, ReadOnlyFormsReadCataloguesBeyondTheConfiguredLimits) {
  // The forms that only read make their tables for the file, whatever the
  // configuration says: here its small defaults (1000 files, 100 disks,
  // 200 subdirectories) and a catalogue larger in every count.
  ProgramFixture f;
  // Makes room in the fixture for 1200 files, 200 disks and 300 subdirectories before the builder
  // fills it with 1100, 101 and 250.
  catalogue::allocateCatalogue(f.p->cat, 1200, 200, 300);
  CatalogueBuilder b(*f.p);
  for (int i = 0; i < 101; ++i) b.volume("D" + std::to_string(i));
  for (int i = 0; i < 250; ++i) b.subdir(static_cast<uint16_t>(i % 101), "\\S" + std::to_string(i));
  // Odd numbers get .TXT and even ones .COM, so *.TXT must find exactly half of the 1100 files,
  // which is 550.
  for (int i = 0; i < 1100; ++i) {
    b.file(static_cast<uint16_t>(i % 101), 0, "F" + std::to_string(i) + (i % 2 ? ".TXT" : ".COM"),
           1);
  }
  const std::string big = testing_support::writeToText(f.p->cat).bytes;
  auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
  Shell s;
  s.os.memory = 1000;
  s.os.host().addFile("BIG.DIR", big);
  EXPECT_EQ(s.run({"--find", "*.TXT", "BIG.DIR"}), 0);
  EXPECT_EQ(lines(s.out()), 550);
  EXPECT_EQ(s.run({"--export", "csv", "BIG.DIR"}), 0);
  // The added 1 is the CSV header row. JSON Lines have no header, so the disks below give 101
  // lines for 101 disks.
  EXPECT_EQ(lines(s.out()), 1 + 1100);
  EXPECT_EQ(s.run({"--export", "jsonl", "BIG.DIR", "--volumes"}), 0);
  EXPECT_EQ(lines(s.out()), 101);
  EXPECT_EQ(s.err(), "");

  // Only what no catalogue may hold is refused, with G's message.
  std::string tooMany =
      std::string("DRAVENTO\n3.1\n") + '\x00' + '\x80' + '\x01' + '\x00' + '\x00' + '\x00';
  // The counts after the two text lines are two bytes each, low byte first: 00 80 is 32768 disks,
  // one more than a catalogue may hold, 01 00 is one subdirectory and 00 00 is no files. The bytes
  // are appended one at a time because a zero inside the literal would end the string there.
  s.os.host().addFile("HUGE.DIR", tooMany);
  EXPECT_EQ(s.run({"--find", "*.*", "HUGE.DIR"}), 2);
  EXPECT_EQ(s.err(),
            "Database too large, has 0 files, 32768 disks, 1 subdirectories.\n"
            "Configuration info must be changed to read this database.\n"
            "No limits hold it: a catalogue has at most 32767 disks and 65534 files and "
            "subdirectories.\n");
}

TEST(FindCommand, NothingIsWritten) {
  Shell s;
  // Both the file names and the catalogue's bytes are recorded: the names show a file that was
  // added or removed, the bytes a catalogue rewritten in place.
  const auto before = testing_support::fileNames(s.os.host());
  const std::string catalogue = s.os.host().contents("DRAVENTO.DIR").value();
  // The last run names a catalogue that does not exist, so a failed load is covered as well: it
  // must not leave a new file behind.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--find", "*.*"},
                                               {"--find", "*.*", "--sort", "1,2"},
                                               {"--export", "csv"},
                                               {"--export", "jsonl", "--volumes"},
                                               {"--find", "*.*", "NONE.DIR"}}) {
    s.run(args);
  }
  EXPECT_EQ(testing_support::fileNames(s.os.host()), before);
  EXPECT_EQ(s.os.host().contents("DRAVENTO.DIR").value(), catalogue);
}

TEST(FindCommand, DataBytesComeOutAsTheirGlyphs) {
  ProgramFixture f;
  CatalogueBuilder b(*f.p);
  uint16_t v = b.volume("DISQUE \x90T\xC9");
  // The literal is split after the escape because a hex escape takes as many hex digits as follow;
  // B and E would otherwise become part of the number.
  uint16_t d = b.subdir(v,
                        "\\\x8E"
                        "BER");
  b.file(v, d, "CAF\x90.TXT", 1, 0x0E26, 0x6000,
         "a\x01"
         "b\x1B[31m\x7F\x09",
         "\x82t\xE9");
  // The spec is in lower case and the stored name in upper case, with the same accented byte in
  // both, so the letters have to match without regard to case.
  selectBySpec(*f.p, "caf\x90.*");
  std::string bytes;
  platform::StringFile sink(&bytes, nullptr, false);
  // Calls the selection and the listing directly with a string as the sink, without a catalogue
  // file or arguments in between.
  GlyphWriter out(sink);
  EXPECT_EQ(listSelected(*f.p, out), 1u);
  ASSERT_TRUE(out.flush());
  // Control bytes in a comment must not reach a terminal as such: 01, 1B, 7F and 09 come out as a
  // face, an arrow, a house and a circle, so the colour sequence after the escape is plain text.
  EXPECT_EQ(bytes,
            "CAFÉ     TXT       1   1/ 6/87  12:00:00  DISQUE ÉT╔  \\ÄBER  a☺b←[31m⌂○  (étΘ)\n");
}

// Texts with bytes above 127 come back from the catalogue file as they were
// and come out as the characters they are: \xdcBUNG, Caf\xe9 \xfcber
// na\xefve, and \xc7a va and tr\xe8s, whose bytes (80h, 8Ah) are a
// terminator and a line feed but for bit 7.
TEST(FindCommand, EightBitTextsFromTheFileComeOutAsTheirCharacters) {
  ProgramFixture f;
  CatalogueBuilder b(*f.p);
  uint16_t v = b.volume("DISK");
  uint16_t d = b.subdir(v,
                        "\\\x9A"
                        "BUNG");
  b.file(v, d, "A.TXT", 1, 0x0E26, 0x6000,
         "Caf\x82 \x81"
         "ber na\x8B"
         "ve",
         "\x80"
         "a va");
  // Byte 8Ah less bit 7 is 0Ah, a line feed. A reader that dropped the high bit would break this
  // comment in two. The literal needs no split, since s is not a hex digit.
  b.file(v, 0, "B.TXT", 2, 0x0E26, 0x6000, "tr\x8As bien");
  Shell s;
  s.os.host().addFile("U.DIR", testing_support::writeToText(f.p->cat).bytes);
  EXPECT_EQ(s.run({"--find", "*.*", "U.DIR"}), 0);
  EXPECT_EQ(s.out(),
            "A        TXT       1   1/ 6/87  12:00:00  DISK        \\ÜBUNG  Café über naïve  "
            "(Ça va)\n"
            "B        TXT       2   1/ 6/87  12:00:00  DISK        Root  très bien\n");
  EXPECT_EQ(s.run({"--export", "jsonl", "U.DIR"}), 0);
  const std::string json = s.out();
  // The one backslash of the subdirectory is doubled by JSON, and each is doubled again by the C++
  // literal, hence four.
  EXPECT_NE(json.find("\"subdirectory\":\"\\\\ÜBUNG\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"comment\":\"Café über naïve\",\"category\":\"Ça va\""), std::string::npos)
      << json;
  EXPECT_NE(json.find("\"comment\":\"très bien\""), std::string::npos) << json;
  EXPECT_EQ(s.err(), "");
}

/// A machine with a catalogue whose texts need quoting in CSV.
struct ExportShell : Shell {
  // The Shell part is built first, so DRAVENTO.DIR with the sample is there too; tests that want
  // these texts have to name Q.DIR.
  ExportShell() {
    ProgramFixture f;
    CatalogueBuilder b(*f.p);
    uint16_t v = b.volume("OLD, \"NEW\"", 4096, 368640, 0x0E26, 'Y');
    uint16_t d = b.subdir(v, "\\A DIR");
    uint16_t arc = b.file(v, d, "PACK.ARC", 2000, 0x0C21, 0x4A3D, "say \"hi\", then go", "a,b");
    b.member(arc, "IN.TXT", 3, 0x0E26, 0x0001);
    // A disk without files, with zero sizes and a zero date word, to test the exports at their
    // lower end.
    b.volume("EMPTY", 0, 0, 0, 'N');
    os.host().addFile("Q.DIR", testing_support::writeToText(f.p->cat).bytes);
  }
};

TEST(ExportCommand, CsvQuotesWhatNeedsQuotingAndEndsRecordsWithCrLf) {
  ExportShell s;
  EXPECT_EQ(s.run({"--export", "csv", "Q.DIR"}), 0);
  // A quote inside a quoted cell is doubled, and a comma alone is enough for quoting, as in the
  // category a,b. The space in the subdirectory is not. The member's row names its archive in two
  // columns, and its time word 0x0001 is two seconds.
  EXPECT_EQ(s.out(),
            "disk,subdirectory,name,extension,archive_name,archive_extension,size,date,time,"
            "comment,category\r\n"
            "\"OLD, \"\"NEW\"\"\",\\A DIR,PACK,ARC,,,2000,1986-01-01,09:17:58,\"say \"\"hi\"\", "
            "then go\",\"a,b\"\r\n"
            "\"OLD, \"\"NEW\"\"\",\\A DIR,IN,TXT,PACK,ARC,3,1987-01-06,00:00:02,,\r\n");
  EXPECT_EQ(s.run({"--export", "csv", "--volumes", "Q.DIR"}), 0);
  // The file count of 2 includes the archive member. A zero date word unpacks to year 1980, month
  // 0, day 0 and is exported like that, not left empty.
  EXPECT_EQ(s.out(),
            "disk,total_bytes,free_bytes,files,subdirectories,indexed_date,bootable\r\n"
            "\"OLD, \"\"NEW\"\"\",368640,4096,2,1,1987-01-06,Y\r\n"
            "EMPTY,0,0,0,0,1980-00-00,N\r\n");
  EXPECT_EQ(s.err(), "");
}

// Cells a spreadsheet would take for formulas (OWASP's CSV injection) get a
// leading apostrophe in the CSV form; csv-raw and JSON Lines keep them exact.
TEST(ExportCommand, CellsThatWouldStartAFormulaAreSafeToOpen) {
  Shell s;
  ProgramFixture f;
  CatalogueBuilder b(*f.p);
  uint16_t v = b.volume("=HYPER(1)", 4096, 368640, 0x0E26, 'Y');
  // This name splits at its dot into +1 and -2, so both the name and the extension cells start
  // with a formula character; the comment does too, and also needs quotes for its comma.
  b.file(v, 0, "+1.-2", 7, 0x0E26, 0, "@SUM(A1), go", "-x");
  b.file(v, 0, "PLAIN.TXT", 8, 0x0E26, 0, "a=b", "c-d");
  s.os.host().addFile("Q.DIR", testing_support::writeToText(f.p->cat).bytes);
  const char* header =
      "disk,subdirectory,name,extension,archive_name,archive_extension,size,date,time,"
      "comment,category\r\n";
  EXPECT_EQ(s.run({"--export", "csv", "Q.DIR"}), 0);
  // The apostrophe goes inside the quotes, as part of the cell's text. In the second row a=b and
  // c-d stay as they are, because only the first character counts.
  EXPECT_EQ(s.out(), std::string(header) +
                         "'=HYPER(1),Root,'+1,'-2,,,7,1987-01-06,00:00:00,\"'@SUM(A1), go\",'-x\r\n"
                         "'=HYPER(1),Root,PLAIN,TXT,,,8,1987-01-06,00:00:00,a=b,c-d\r\n");
  EXPECT_EQ(s.run({"--export", "csv-raw", "Q.DIR"}), 0);
  EXPECT_EQ(s.out(), std::string(header) +
                         "=HYPER(1),Root,+1,-2,,,7,1987-01-06,00:00:00,\"@SUM(A1), go\",-x\r\n"
                         "=HYPER(1),Root,PLAIN,TXT,,,8,1987-01-06,00:00:00,a=b,c-d\r\n");
  EXPECT_EQ(s.run({"--export", "csv", "Q.DIR", "--volumes"}), 0);
  EXPECT_EQ(s.out(),
            "disk,total_bytes,free_bytes,files,subdirectories,indexed_date,bootable\r\n"
            "'=HYPER(1),368640,4096,2,0,1987-01-06,Y\r\n");
  EXPECT_EQ(s.run({"--export", "jsonl", "Q.DIR", "--volumes"}), 0);
  EXPECT_TRUE(s.out().starts_with("{\"disk\":\"=HYPER(1)\",")) << s.out();
}

TEST(ExportCommand, JsonLinesHaveOneObjectALine) {
  ExportShell s;
  EXPECT_EQ(s.run({"--export", "jsonl", "Q.DIR"}), 0);
  // An empty archive name is an empty string, while the member's absent comment and category are
  // null. Sizes are numbers without quotes.
  EXPECT_EQ(s.out(),
            "{\"disk\":\"OLD, \\\"NEW\\\"\",\"subdirectory\":\"\\\\A "
            "DIR\",\"name\":\"PACK\",\"extension\":\"ARC\","
            "\"archive_name\":\"\",\"archive_extension\":\"\",\"size\":2000,\"date\":\"1986-01-"
            "01\",\"time\":\"09:17:58\","
            "\"comment\":\"say \\\"hi\\\", then go\",\"category\":\"a,b\"}\n"
            "{\"disk\":\"OLD, \\\"NEW\\\"\",\"subdirectory\":\"\\\\A "
            "DIR\",\"name\":\"IN\",\"extension\":\"TXT\","
            "\"archive_name\":\"PACK\",\"archive_extension\":\"ARC\",\"size\":3,\"date\":\"1987-01-"
            "06\",\"time\":\"00:00:02\","
            "\"comment\":null,\"category\":null}\n");
  EXPECT_EQ(s.run({"--export", "jsonl", "Q.DIR", "--volumes"}), 0);
  // The boot marks Y and N of the catalogue become true and false here, whereas the CSV form keeps
  // the letters.
  EXPECT_EQ(
      s.out(),
      "{\"disk\":\"OLD, "
      "\\\"NEW\\\"\",\"total_bytes\":368640,\"free_bytes\":4096,\"files\":2,\"subdirectories\":1,"
      "\"indexed_date\":\"1987-01-06\",\"bootable\":true}\n"
      "{\"disk\":\"EMPTY\",\"total_bytes\":0,\"free_bytes\":0,\"files\":0,\"subdirectories\":0,"
      "\"indexed_date\":\"1980-00-00\",\"bootable\":false}\n");
}

TEST(ExportCommand, AnUnloadableCatalogueIsAnError) {
  Shell s;
  EXPECT_EQ(s.run({"--export", "jsonl", "NONE.DIR"}), 2);
  EXPECT_EQ(s.out(), "");
  EXPECT_EQ(s.err(), "File NONE.DIR not found\n");
}

TEST(CommandLine, HelpVersionAndRefusedArguments) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string outStart;
    std::string errStart;
  };
  // The texts are beginnings of the output, so most cases need just the first line. --version is
  // accepted only when it stands alone, which is why the refusal names it and not the x. The last
  // spec is the UTF-8 form of the euro sign, which code page 437 lacks, and there is no companion
  // index whose long names it could match.
  const std::vector<Case> cases = {
      {{"--help"},
       0,
       "Usage: dravento\n       dravento --find SPEC [CATALOGUE] [--sort KEYS]\n",
       ""},
      {{"--version"}, 0, "dravento 3.1\n", ""},
      {{"--version", "x"}, 2, "", "dravento: unknown argument: --version\nUsage: dravento\n"},
      {{"-h"}, 2, "", "dravento: unknown argument: -h\n"},
      {{"CATS.DIR"}, 2, "", "dravento: unknown argument: CATS.DIR\n"},
      {{"--export"}, 2, "", "dravento: --export needs a format: csv, csv-raw or jsonl\n"},
      {{"--export", "xml"}, 2, "", "dravento: unknown export format: xml\n"},
      {{"--export", "csv", "--sort", "1"}, 2, "", "dravento: unknown argument: --sort\n"},
      {{"--find", "*.*", "--volumes"}, 2, "", "dravento: unknown argument: --volumes\n"},
      {{"--find", "*.*", "A.DIR", "B.DIR"},
       2,
       "",
       "dravento: only one catalogue file may be named\n"},
      {{"--find", "*.*", "--sort"}, 2, "", "dravento: --sort needs a list of sort keys\n"},
      {{"--find", "*.*", "--sort", "1", "--sort", "2"}, 2, "", "dravento: --sort is given twice\n"},
      {{"--find", "\xE2\x82\xAC.*"},
       2,
       "",
       "dravento: the file spec has a character outside code page 437\n"},
  };
  for (const Case& c : cases) {
    Shell s;
    EXPECT_EQ(s.run(c.args), c.status) << c.args[0];
    std::string out = s.out(), err = s.err();
    // Output shorter than the expected beginning fails here as well, since substr then returns
    // just what there is.
    EXPECT_EQ(out.substr(0, c.outStart.size()), c.outStart) << c.args[0];
    EXPECT_EQ(err.substr(0, c.errStart.size()), c.errStart) << c.args[0];
    // An empty beginning would match any output, so a stream expected to stay silent needs this
    // check of its own.
    if (c.outStart.empty()) {
      EXPECT_EQ(out, "");
    }
    if (c.errStart.empty()) {
      EXPECT_EQ(err, "");
    }
  }
}

TEST(CommandLine, AWriteThatFailsIsAnError) {
  /// A machine whose standard output refuses every byte (a full disk).
  struct FullDisk : platform::TestPlatform {
    // Refuses each write from the first byte on. Only the screen is replaced; the error stream is
    // still the one of TestPlatform, so the message can be read back.
    struct Refusing : platform::Output {
      bool writeBytes(const char*, size_t) override { return false; }
    } refusing;
    platform::Output& screen() override { return refusing; }
  } os;
  os.host().addFile("DRAVENTO.DIR", sampleCatalogue());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--find", "*.*"}, {"--export", "csv"}, {"--export", "jsonl"}}) {
    // The catalogue loads and has matching files, so without the failed write these commands would
    // return 0.
    EXPECT_EQ(runCommandLine(os, args), 2) << args[0];
    EXPECT_EQ(std::exchange(os.errorText(), {}), "Output error (full disk?)\n") << args[0];
  }
}

}  // namespace
}  // namespace dravento
