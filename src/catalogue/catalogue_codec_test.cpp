/*
 * Checks the codec from its smallest parts up. The first tests run single record readers and
 * writers, over tables of named cases or against bytes that the CatalogueBytes builder or a
 * literal supplies. The last test drives the whole codec through two property checks, on a sample
 * file damaged at random and on catalogues made from random bytes. The helpers readFrom and
 * written supply the cursor and the output string those single calls need.
 */
#include "catalogue/catalogue_codec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/catalogue_bytes.h"
#include "support/catalogue_properties.h"

namespace catalogue {
namespace {

using Bytes = testing_support::CatalogueBytes;

using platform::ByteCursor;

/// Runs `read` over a cursor on `bytes`.
template <typename Read>
auto readFrom(const std::string& bytes, Read read) {
  ByteCursor in(bytes);
  return read(in);
}

/// What a writer call puts into the file.
template <typename Write>
std::string written(Write write) {
  std::string out;
  write(out);
  return out;
}

TEST(CatalogueFormat, HeaderLinesTellADamagedFileFromAForeignOne) {
  struct Case {
    const char* what;
    std::string bytes;
    HeaderRead expected;
  };
  // DRAVENTA is as long as the magic, so only the comparison can refuse it, while DRAVENTOS has
  // one character more. The faulty version lines follow a good magic and therefore count as
  // damage.
  const Case cases[] = {
      {"whole", "DRAVENTO\n3.1\n", HeaderRead::Ok},
      {"any version", "DRAVENTO\n1.0\n", HeaderRead::Ok},
      {"empty file", "", HeaderRead::ReadError},
      {"magic without its line feed", "DRAVENTO", HeaderRead::ReadError},
      {"other magic", "DRAVENTA\n3.1\n", HeaderRead::NotCatalogue},
      {"magic too long", "DRAVENTOS\n3.1\n", HeaderRead::NotCatalogue},
      {"no version", "DRAVENTO\n", HeaderRead::ReadError},
      {"version too long", "DRAVENTO\n3.1.123\n", HeaderRead::ReadError},
  };
  for (const Case& c : cases) {
    // Starts as true, so that a 3.1 file passes only when readHeaderLines really clears it.
    bool release1 = true;
    EXPECT_EQ(readFrom(c.bytes, [&](ByteCursor& in) { return readHeaderLines(in, release1); }),
              c.expected)
        << c.what;
    if (c.expected == HeaderRead::Ok) {
      // The magic and its line feed fill bytes 0 to 8, so byte 9 is the first character of the
      // version.
      EXPECT_EQ(release1, c.bytes[9] == '1') << c.what;
    }
  }
}

TEST(CatalogueFormat, CountsRefuseTheBadCountAndACatalogueWithoutRoot) {
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
  };
  // The second case fails with all its words present, because entry 0 must exist; the last holds
  // only 4 of the 6 bytes.
  const Case cases[] = {
      {"counts", Bytes().word(2).word(3).word(5).s, true},
      {"no subdirectory", Bytes().word(2).word(0).word(5).s, false},
      {"bad file count", Bytes().word(2).word(3).word(0xFFFF).s, false},
      {"cut short", Bytes().word(2).word(3).s, false},
  };
  for (const Case& c : cases) {
    CatalogueCounts counts;
    EXPECT_EQ(readFrom(c.bytes, [&](ByteCursor& in) { return readCounts(in, counts); }), c.ok)
        << c.what;
  }
}

TEST(CatalogueFormat, HeaderAndRecordsHaveTheStoredLayout) {
  EXPECT_EQ(written([](std::string& out) {
              writeHeader(out, CatalogueCounts{2, 3, 5});
            }),
            Bytes().header(2, 3, 5).s);

  VolumeEntry v;
  // Eleven characters and the terminator: the blank at the end belongs to the name and must
  // survive encoding and decoding.
  std::memcpy(v.name, "GAMES DISK ", 12);
  v.totalBytes = 737280;
  v.freeBytes = 1024;
  v.fileCount = 7;
  v.dirCount = 2;
  v.indexedDate = 0x0E27;
  v.bootable = 'Y';
  const std::string volumeBytes = Bytes().volume("GAMES DISK", 737280, 1024, 7, 2, 0x0E27, 'Y').s;
  unsigned char record[kVolumeRecordSize];
  encodeVolume(v, record);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record), sizeof record), volumeBytes);
  VolumeEntry back;
  decodeVolume(record, back);
  EXPECT_STREQ(back.name, "GAMES DISK ");
  EXPECT_EQ(back.totalBytes, 737280u);
  EXPECT_EQ(back.bootable, 'Y');

  FileEntry f;
  std::memcpy(f.name, "ROGUE", 6);
  std::memcpy(f.ext, "EXE", 4);
  f.date = 0x0E21;
  f.time = 0x6000;
  f.size = 0x12345678;
  f.volume = 0x8001;
  f.dir = 2;
  unsigned char fields[kFileFieldsSize];
  encodeFileFields(f, fields);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(fields), sizeof fields),
            Bytes().file("ROGUE", "EXE", 0x8001, 2, 0x12345678).s);

  EXPECT_EQ(written([](std::string& out) { writeSubdirectory(out, 1, "\\GAMES"); }),
            Bytes().dir(1, "\\GAMES").s);
}

TEST(CatalogueFormat, MarkedTexts) {
  EXPECT_EQ(written([](std::string& out) {
              writeMarkedText(out, std::nullopt);
              writeMarkedText(out, "Shell");
            }),
            " CShell\n");
  enum class TextRead { None, Text, ReadError };
  struct Case {
    const char* what;
    std::string bytes;
    TextRead expected;
    std::string text;
    int next = -1;  // the byte read after the text
  };
  const std::string longText = "Ultima IV: Quest of the Avatar, disk 2";  // past sixteen
  const std::string full(kTextRoom, 'a');
  // A text of kTextRoom characters is the longest accepted; one more is an error. 8Ah and 80h are
  // a line feed and a zero with bit 7 set, and must stay in the text. After a real zero byte the
  // rest of the line is skipped, so the next byte read is the one behind the line feed.
  const Case cases[] = {
      {"blank", " ", TextRead::None, ""},
      {"text", "CShell\n", TextRead::Text, "Shell"},
      {"any other marker", "xShell\n", TextRead::Text, "Shell"},
      {"no marker", "", TextRead::ReadError, ""},
      {"text without its line feed", "CShell", TextRead::ReadError, ""},
      {"text too long", "C" + std::string(kTextRoom + 1, 'a') + "\n", TextRead::ReadError, ""},
      {"long text, more after", "C" + longText + "\n C", TextRead::Text, longText, ' '},
      {"sixteen characters", "C0123456789abcdef\nC", TextRead::Text, "0123456789abcdef", 'C'},
      {"text of the whole room", "C" + full + "\nx", TextRead::Text, full, 'x'},
      {"all eight bits kept", "C\xD5ltima IV: Quest of the Avatar\n ", TextRead::Text,
       "\xD5ltima IV: Quest of the Avatar", ' '},
      {"8Ah (\xe8) is a character, no line feed", "CUltima IV: Qu\x8Ate of the Avatar\n ",
       TextRead::Text, "Ultima IV: Qu\x8Ate of the Avatar", ' '},
      {"kept up to a terminator", "CUltima IV: Quest" + std::string(1, '\0') + "of the Avatar\n ",
       TextRead::Text, "Ultima IV: Quest", ' '},
      {"80h (\xc7) is a character, no terminator", "C\x80ltima IV: Quest of the Avatar\n ",
       TextRead::Text, "\x80ltima IV: Quest of the Avatar", ' '},
  };
  for (const Case& c : cases) {
    std::optional<std::string_view> text;
    bool read = false;
    int next = -1;
    readFrom(c.bytes, [&](ByteCursor& in) {
      read = readMarkedText(in, text);
      uint8_t b = 0;
      // Stays -1 when the line feed of the text was the last byte.
      if (in.byte(b)) next = b;
      return read;
    });
    const TextRead how = !read ? TextRead::ReadError : text ? TextRead::Text : TextRead::None;
    EXPECT_EQ(how, c.expected) << c.what;
    if (c.expected == TextRead::Text) {
      EXPECT_EQ(std::string(*text), c.text) << c.what;
      EXPECT_EQ(next, c.next) << c.what;
    }
  }
}

// The codec's two properties (the fuzz targets' own) over many inputs:
// catalogue files with bytes changed at random places, whose loads fail or
// give catalogues that read back as they are, and catalogues whose names
// and texts hold any bytes, which come back as the catalogue keeps them.
TEST(CatalogueCodec, ReadsWhatItWritesAndWritesWhatItReads) {
  Bytes b;
  // The literal is split because a hex escape takes in every hex digit after it: joined, the 2
  // would become part of the escape.
  b.header(2, 3, 4).volume("DISK1").volume(
      "DISK\x8E"
      "2");
  b.dir(0, "Root")
      .dir(0,
           "\\\x9A"
           "BUNG")
      .dir(1,
           "\\R\x8A"
           "SUM");
  b.file("A", "TXT", 0, 1)
      .with(
          "Caf\x82 \x81"
          "ber na\x8B"
          "ve")
      .with(
          "\x80"
          "a va");
  b.file("PACK", "ARC", 1, 2).none().with("tr\x8As");
  // Bit 15 marks a member, so the last argument is the file index of PACK.ARC, not a subdirectory.
  // The comment has a zero byte in the middle, and decoding keeps only the "a" before it.
  b.file("IN", "C", 0x8001, 1).with(std::string("a\0b", 3)).none();
  b.file("B", "", 1, 0).none().none();
  ASSERT_EQ(testing_support::checkDecodeEncode(b.s), std::nullopt);
  // A fixed seed gives the same inputs on each run, so the round number printed on a failure is
  // enough to find them again.
  std::mt19937 engine(22);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = b.s;
    for (int k = 1 + static_cast<int>(engine() % 4); k > 0; --k) {
      // The size cannot reach zero here: four edits erase at most 32 bytes, and the fixed fields
      // of the four files alone hold 100.
      const size_t at = engine() % bytes.size();
      switch (engine() % 3) {
        case 0:
          bytes[at] = static_cast<char>(engine());
          break;
        case 1:
          bytes.erase(at, 1 + engine() % 8);
          break;
        default:
          // Inserts one to three copies of a byte that matters to the format: line feed,
          // terminator, the two markers, or the line feed and terminator with bit 7 set.
          bytes.insert(at, 1 + engine() % 3, static_cast<char>("\n\0 C\x8A\x80"[engine() % 6]));
      }
    }
    ASSERT_EQ(testing_support::checkDecodeEncode(bytes), std::nullopt) << round;
    // Up to 3999 bytes, possibly none. The draws share one engine with the edits above, so
    // changing how many are taken here alters the later rounds.
    std::string drawn(engine() % 4000, '\0');
    for (char& c : drawn) c = static_cast<char>(engine());
    ASSERT_EQ(testing_support::checkEncodeDecode(drawn), std::nullopt) << round;
  }
}

}  // namespace
}  // namespace catalogue
