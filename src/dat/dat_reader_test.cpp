/*
 * Checks the DAT reader from text to result: what a sound DAT yields, how encodings come out,
 * which message and code each damaged DAT gets, and where the limits bite. The tests go through
 * read(), which passes a string's bytes to readDat. One sample, kDat, serves both the reading test
 * and the limits test, so a change to its ROMs touches both.
 */
#include "dat/dat_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "checksum/digest_text.h"

namespace dat {
namespace {

using Code = platform::Status::Code;

// Passes the string's own size, so zero bytes inside it, as in UTF-16 text, reach the reader too.
platform::Status read(const std::string& xml, DatFile& out, const DatLimits& limits = {}) {
  return readDat(std::span(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()), out, limits);
}

// As No-Intro and TOSEC publish them: the Logiqx DTD named (and never
// fetched), a header, games and machines, elements the reader does not use.
const char kDat[] = R"(<?xml version="1.0"?>
<!DOCTYPE datafile PUBLIC "-//Logiqx//DTD ROM Management Datafile//EN" "http://www.logiqx.com/Dats/datafile.dtd">
<datafile>
  <header>
    <name>IBM PC Floppies</name>
    <description>
      IBM PC Floppies (TOSEC-v2024)
    </description>
    <version>2024-01-06</version>
    <author>someone</author>
    <clrmamepro forcenodump="ignore"/>
  </header>
  <game name="Dungeon &amp; Dragons (1987)(Maker)[a]" cloneof="x">
    <description>Dungeon &amp; Dragons <i>alt</i> (1987)</description>
    <year>1987</year>
    <rom name="disk1.img" size="368640" crc="6E5CDF1C" md5="0123456789ABCDEF0123456789abcdef"
         sha1="A9993E364706816ABA3E25717850C26C9CD0D89D"/>
    <rom name="disk2.img" size="368640" crc="c" status="baddump"/>
  </game>
  <machine name="Missing">
    <rom name="gone.img" status="nodump" crc="" sha1=""/>
  </machine>
</datafile>
)";

// Follows kDat into the structure field by field. The ASSERT lines guard the indexing and
// dereferencing after them, which would be undefined on a shorter list or a missing digest.
TEST(DatReader, ReadsHeaderGamesAndRoms) {
  DatFile dat;
  const platform::Status status = read(kDat, dat);
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(dat.header.name, "IBM PC Floppies");
  // The sample has line breaks and indentation around this text, so this also checks that blanks
  // are trimmed at both ends.
  EXPECT_EQ(dat.header.description, "IBM PC Floppies (TOSEC-v2024)");
  EXPECT_EQ(dat.header.version, "2024-01-06");
  ASSERT_EQ(dat.games.size(), 2u);

  const DatGame& game = dat.games[0];
  EXPECT_EQ(game.name, "Dungeon & Dragons (1987)(Maker)[a]");
  // The pieces before and after the nested element are joined, which leaves the two blanks that
  // stood on either side of it.
  EXPECT_EQ(game.description, "Dungeon & Dragons  (1987)");  // the text of <i> is not its own
  ASSERT_EQ(game.roms.size(), 2u);
  const DatRom& first = game.roms[0];
  EXPECT_EQ(first.name, "disk1.img");
  EXPECT_EQ(first.size, 368640u);
  EXPECT_EQ(first.crc32, 0x6E5CDF1Cu);
  ASSERT_TRUE(first.md5 && first.sha1);
  // The sample mixes upper and lower case in this digest; both are read, and hexText gives lower
  // case.
  EXPECT_EQ(checksum::hexText(*first.md5), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(checksum::hexText(*first.sha1), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(first.status, "");
  // A CRC shorter than eight digits is taken as a number with its leading zeros left out, so "c"
  // is 0xC.
  EXPECT_EQ(game.roms[1].crc32, 0xCu);
  EXPECT_EQ(game.roms[1].status, "baddump");
  EXPECT_FALSE(game.roms[1].sha1);

  // A machine element lands in the same list as the games, here in second place. Its size is
  // absent, while crc and sha1 are present but empty.
  const DatRom& gone = dat.games[1].roms.at(0);
  EXPECT_EQ(gone.status, "nodump");
  EXPECT_FALSE(gone.crc32 || gone.sha1 || gone.size);  // empty values count as missing
}

TEST(DatReader, TextComesOutAsUtf8WhateverTheEncoding) {
  DatFile dat;
  // The byte E9 is é in ISO-8859-1 and becomes C3 A9 in UTF-8; the character reference U+263A
  // becomes E2 98 BA.
  const std::string latin1 =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
      "<datafile><game name=\"Caf\xE9\"><rom name=\"&#x263A;.img\"/></game></datafile>";
  ASSERT_TRUE(read(latin1, dat).ok());
  EXPECT_EQ(dat.games.at(0).name, "Caf\xC3\xA9");
  EXPECT_EQ(dat.games[0].roms.at(0).name, "\xE2\x98\xBA.img");

  // UTF-16, little-endian with its byte-order mark.
  std::string utf16 = "\xFF\xFE";
  // Each ASCII character becomes its own byte followed by a zero byte, the low half first.
  for (char c : std::string("<datafile><game name=\"G\"/></datafile>")) {
    utf16 += c;
    utf16 += '\0';
  }
  // The same dat is used again: readDat clears it, so the game at place 0 below is the new one and
  // not the one from the read above.
  ASSERT_TRUE(read(utf16, dat).ok());
  EXPECT_EQ(dat.games.at(0).name, "G");
}

// One DAT that must be refused, with the code and message expected; what names the case when a
// check fails.
struct Refusal {
  const char* what;
  std::string xml;
  Code code;
  const char* message;  // a part of the message
};

TEST(DatReader, RefusesDamagedAndHostileDats) {
  // Small on purpose: c would expand to 8 times 10 times 10, that is 800 letters. The refusal
  // comes as the internal subset opens, before any of it is expanded.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE datafile [<!ENTITY a \"aaaaaaaaaa\">"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
      "<datafile><game name=\"&c;\"/></datafile>";
  // Well-formed, so that only the depth can fail it. The datafile element is at depth 1, so the
  // 32nd nested element is at depth 33, one past the default limit.
  std::string nested = "<datafile>";
  for (int i = 0; i < 40; ++i) nested += "<a>";
  for (int i = 0; i < 40; ++i) nested += "</a>";
  nested += "</datafile>";
  // The refusals come from different places. Broken syntax, crossed tags and the unknown encoding
  // are expat's own errors; the wrong root, the depth and the nameless game come from DatParse,
  // and bad ROM values from romFromAttributes. The undeclared entity has no internal subset, so it
  // gets past onDoctype and is refused only where the text refers to it.
  const Refusal cases[] = {
      {"empty", "", Code::Corrupt, "line 1: no element found"},
      {"not XML", "SHA1 IMAGE.IMG", Code::Corrupt, "line 1: syntax error"},
      {"cut short", "<datafile>\n<game name=\"a\">\n<rom name=\"b\"", Code::Corrupt, "line 3"},
      {"tags crossed", "<datafile><game name=\"a\"></datafile></game>", Code::Corrupt,
       "mismatched tag"},
      {"another XML", "<mame build=\"0.1\"><machine name=\"a\"/></mame>", Code::Foreign,
       "its outermost element is <mame>, not <datafile>"},
      {"billion laughs", laughs, Code::Corrupt, "declares"},
      {"external entity",
       "<!DOCTYPE datafile [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
       "<datafile><game name=\"a\">&x;</game></datafile>",
       Code::Corrupt, "declares"},
      {"undeclared entity",
       "<!DOCTYPE datafile SYSTEM \"http://example.invalid/datafile.dtd\">"
       "<datafile><game name=\"a\"><description>&x;</description></game></datafile>",
       Code::Corrupt, "&x;"},
      {"unknown encoding", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><datafile/>", Code::Corrupt,
       "encoding"},
      {"game without a name", "<datafile><game><rom name=\"a\"/></game></datafile>", Code::Corrupt,
       "a game without a name"},
      {"rom without a name", "<datafile><game name=\"g\"><rom size=\"1\"/></game></datafile>",
       Code::Corrupt, "a rom without a name"},
      {"size not a number",
       "<datafile><game name=\"g\">\n<rom name=\"r\" size=\"-1\"/></game></datafile>",
       Code::Corrupt, "line 2: rom \"r\": the size \"-1\" is not a number of bytes"},
      {"size too large",
       "<datafile><game name=\"g\"><rom name=\"r\" size=\"99999999999999999999\"/></game>"
       "</datafile>",
       Code::Corrupt, "not a number of bytes"},
      {"crc too long",
       "<datafile><game name=\"g\"><rom name=\"r\" crc=\"123456789\"/></game></datafile>",
       Code::Corrupt, "the crc \"123456789\" is not a CRC-32"},
      {"sha1 short",
       "<datafile><game name=\"g\"><rom name=\"r\" sha1=\"a9993e36\"/></game></datafile>",
       Code::Corrupt, "is not a SHA-1"},
      {"md5 not hex",
       "<datafile><game name=\"g\"><rom name=\"r\" md5=\"0123456789abcdefg123456789abcdef\"/>"
       "</game></datafile>",
       Code::Corrupt, "is not an MD5"},
      {"nested too deep", nested, Code::Corrupt, "nested deeper than 32"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after one fails.
  for (const Refusal& c : cases) {
    DatFile dat;
    const platform::Status status = read(c.xml, dat);
    EXPECT_EQ(status.code(), c.code) << c.what << ": " << status.message();

    EXPECT_NE(status.message().find(c.message), std::string::npos)
        << c.what << ": " << status.message();
  }
}

// Lowers one limit at a time. The ROM count is tried at the exact number in kDat, which must pass,
// and at one less, which must not.
TEST(DatReader, LimitsBoundWhatIsRead) {
  DatFile dat;
  DatLimits small;
  small.maxRoms = 3;
  EXPECT_TRUE(read(kDat, dat, small).ok());  // three roms, one of them in a machine
  small.maxRoms = 2;
  EXPECT_EQ(read(kDat, dat, small).code(), Code::TooLarge);
  // Puts maxRoms back to its default, so that only the byte limit can refuse the next read.
  small = DatLimits();
  small.maxBytes = 100;
  const platform::Status status = read(kDat, dat, small);
  EXPECT_EQ(status.code(), Code::TooLarge) << status.message();
  // The reads above left games in dat; it is empty now because readDat clears it before it checks
  // the size.
  EXPECT_TRUE(dat.games.empty());
}

}  // namespace
}  // namespace dat
