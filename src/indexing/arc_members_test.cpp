/*
 * These tests build ARC archives byte by byte, put them on a simulated drive and check the entries
 * and messages that come out of reading their headers. Several go through the directory search,
 * which catalogues the archive before its members; two call addArcMembers directly and must first
 * add a blank entry, because it takes the last catalogued file as the archive. The final test
 * reads real archives from fixture files and compares the result with a listing made by nomarch.
 */
#include "indexing/arc_members.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/packed_date.h"
#include "indexing/directory_scan.h"
#include "indexing/directory_search.h"
#include "support/catalogue_builder.h"
#include "support/program_fixture.h"

namespace {

using catalogue::ARC_MEMBER;

/// One ARC member header: marker, type, 13-byte name field, stored size,
/// date, time, CRC and (except in type 1) the uncompressed size.
std::string header(int type, const std::string& name13, uint32_t stored, uint16_t date,
                   uint16_t time, uint32_t original) {
  // The result is 29 bytes long, or 25 for type 1, which has no uncompressed size. The stored size
  // is taken as given and need not match any data, so a test can claim more than the archive
  // holds.
  std::string h;
  h += '\x1a';
  h += static_cast<char>(type);
  std::string field = name13;
  // Pads a short name with zero bytes and cuts a long one. A name of exactly 13 characters fills
  // the field and leaves no terminator, a case the table below uses.
  field.resize(13, '\0');
  h += field;
  auto put = [&h](uint32_t v, int bytes) {
    // Lowest byte first: 5000 is 0x1388 and becomes 88 13 00 00.
    for (int i = 0; i < bytes; ++i) h += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(stored, 4);
  put(date, 2);
  put(time, 2);
  // The scan notes the CRC but never compares it with the data, so a fixed value does for every
  // member.
  put(0xBEEF, 2);
  if (type != 1) put(original, 4);
  return h;
}

std::string member(const std::string& name, const std::string& data, uint32_t original,
                   uint16_t date = 0x1234, uint16_t time = 0x5678, int type = 2) {
  // The stored size is the real length of the data, so skipping it lands exactly on the next
  // marker.
  return header(type, name, static_cast<uint32_t>(data.size()), date, time, original) + data;
}

// A marker followed by type 0 ends an archive. The length is given because the literal holds a
// zero byte, which would otherwise end the string after the marker.
const std::string kEnd("\x1a\x00", 2);

struct Member {
  std::string name, ext;
  uint32_t size;
};

/// The entries catalogued after the archive A:\X.ARC (index 0), as seen.
std::vector<Member> membersOf(const catalogue::Catalogue& cat) {
  std::vector<Member> out;
  // Starts behind the archive and stops at the first ordinary file, so Z.TXT, catalogued after the
  // archive, is not counted as a member.
  for (uint16_t i = 1; i < cat.fileCount(); ++i) {
    const catalogue::FileEntry& f = cat.file(i);
    if (!f.isArcMember()) break;
    out.push_back({f.name, f.ext, f.size});
  }
  return out;
}

// One archive and what reading it must give: the exact screen text, the members kept, and whether
// the search goes on to the file after the archive.
struct ArcCase {
  const char* what;
  std::string bytes;
  std::string screen;
  std::vector<Member> members;
  bool nextFileCatalogued;  // addArcMembers returned 0
};

TEST(ArchiveMembers, HeaderWalkOutcomes) {
  // A member is catalogued before its data is skipped. That is why C.D is kept with only 2 of its
  // 5000 bytes present, while a header that is itself cut short adds nothing. Type 0x85 is -123 as
  // a signed byte and counts as a bad header. A stored size of 0xFFFFFFFF does not stall the scan,
  // since skipping stops at the end of the file.
  ArcCase cases[] = {
      {"only the end mark", kEnd, "", {}, true},
      {"not an archive",
       "MZ\x90\x00 an executable",
       "A:\\X.ARC is not a SEA .ARC file\n",
       {},
       true},
      {"empty file", "", "A:\\X.ARC is not a SEA .ARC file\n", {}, true},
      {"two members",
       member("ONE.COM", "abc", 10) + member("TWO", "defg", 4) + kEnd,
       "",
       {{"ONE", "COM", 10}, {"TWO", "", 4}},
       true},
      {"type-1 header takes the stored size",
       member("OLD.TXT", "12345", 0, 0x1234, 0x5678, 1) + kEnd,
       "",
       {{"OLD", "TXT", 5}},
       true},
      {"negative header type",
       member("A.B", "x", 1) + std::string("\x1a\x85", 2),
       "Bad header in A:\\X.ARC\n",
       {{"A", "B", 1}},
       true},
      {"end of file where a type was expected",
       std::string("\x1a"),
       "Bad header in A:\\X.ARC\n",
       {},
       true},
      {"bad marker after a member",
       member("A.B", "x", 1) + "junk",
       "\aFound a bad header extracting info from A:\\X.ARC\n",
       {{"A", "B", 1}},
       true},
      {"truncated member data",
       member("A.B", "x", 1) + header(2, "C.D", 5000, 0, 0, 9000) + "xx",
       "\aFound a bad header extracting info from A:\\X.ARC\n",
       {{"A", "B", 1}, {"C", "D", 9000}},
       true},
      {"header cut short is not kept",
       member("A.B", "x", 1) + header(2, "C.D", 5, 0, 0, 9).substr(0, 20),
       "\aFound a bad header extracting info from A:\\X.ARC\n",
       {{"A", "B", 1}},
       true},
      {"name field without a terminator",
       member(std::string(13, 'N'), "", 3) + kEnd,
       "",
       {{"NNNNNNNN", "", 3}},
       true},
      {"name part longer than 8",
       member("LONGERNAM.EXT", "", 3) + kEnd,
       "",
       {{"LONGERNA", "EXT", 3}},
       true},
      {"extension longer than 3",
       member("AB.CDEFGHIJ", "", 3) + kEnd,
       "",
       {{"AB", "CDE", 3}},
       true},
      // Names are made safe as every name read from a medium.
      {"escape sequences and path characters in names",
       member("\x1b[2J.\x1b", "", 1) + member("A:B\\C.*?|", "", 2) +
           member("\x07\x7f\"<>/", "", 3) + kEnd,
       "",
       {{"_[2J", "_", 1}, {"A_B_C", "___", 2}, {"______", "", 3}},
       true},
      {"stored size past the end",
       header(2, "BIG.DAT", 0xFFFFFFFFu, 0, 0, 7),
       "\aFound a bad header extracting info from A:\\X.ARC\n",
       {{"BIG", "DAT", 7}},
       true},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ProgramFixture f;
    f.p->cfg.extractArc = 1;
    f.os.drive('A').addFile("\\X.ARC", c.bytes);
    // Follows the archive in the same directory, so its entry shows that a damaged archive does
    // not stop the search.
    f.os.drive('A').addFile("\\Z.TXT", "z");
    indexing::catalogueFiles(*f.p, "A:\\*.*");
    EXPECT_EQ(f.screen(), c.screen);
    std::vector<Member> got = membersOf(f.p->cat);
    ASSERT_EQ(got.size(), c.members.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, c.members[i].name);
      EXPECT_EQ(got[i].ext, c.members[i].ext);
      EXPECT_EQ(got[i].size, c.members[i].size);
      const catalogue::FileEntry& m = f.p->cat.file(static_cast<uint16_t>(i + 1));
      // No volume has been added yet, so the volume index is 0 and only the member flag remains.
      EXPECT_EQ(m.volume, ARC_MEMBER);
      EXPECT_EQ(m.dir, 0);
    }
    // The archive itself, its members and Z.TXT: two members make 1 + 2 + 1 = 4.
    uint16_t expectedCount = static_cast<uint16_t>(1 + got.size() + (c.nextFileCatalogued ? 1 : 0));
    EXPECT_EQ(f.p->cat.fileCount(), expectedCount);
    EXPECT_FALSE(f.p->cat.file(0).isArcMember());
    EXPECT_STREQ(f.p->cat.file(0).name, "X");
    // Entries are appended in the order they are read, so the order table still maps each position
    // to itself.
    for (uint16_t i = 0; i < f.p->cat.fileCount(); ++i) EXPECT_EQ(f.p->cat.order[i], i);
  }
}

TEST(ArchiveMembers, MembersCarryTheirHeaderDateTimeAndFollowTheirArchive) {
  testing_support::ProgramFixture f;
  f.p->cfg.extractArc = 1;
  testing_support::addBlankVolumes(f.p->cat, 3);  // the disk being added is the fourth
  f.p->indexing.currentDir = 0;
  auto& a = f.os.drive('A');
  a.addFile("\\FIRST.TXT", "1");
  // Date 0x0021 is 1 January 1980. Time 0x6FBD unpacks to hour 13 and minute 61, which no clock
  // shows, so the check below also proves that the fields are copied without being validated or
  // adjusted.
  a.addFile("\\SUB\\PACK.ARC", member("IN.C", "q", 1, 0x0021, 0x6FBD) + kEnd);
  a.addFile("\\SUB\\LAST.TXT", "22");
  indexing::scanDirectoryTree(*f.p, "A:\\");
  const auto& cat = f.p->cat;
  ASSERT_EQ(cat.fileCount(), 4);
  EXPECT_STREQ(cat.file(1).name, "PACK");
  // This 1 is the index of the directory SUB. The member below also has dir 1, but there it is the
  // file index of PACK.ARC.
  EXPECT_EQ(cat.file(1).dir, 1);
  EXPECT_EQ(cat.file(1).volume, 3);
  EXPECT_STREQ(cat.file(2).name, "IN");
  EXPECT_EQ(cat.file(2).volume, 3 | ARC_MEMBER);
  EXPECT_EQ(cat.file(2).dir, 1);  // the archive's file index
  EXPECT_EQ(cat.file(2).date, 0x0021);
  EXPECT_EQ(cat.file(2).time, 0x6FBD);
  EXPECT_STREQ(cat.file(3).name, "LAST");
}

// The option is left off. Y.ARC would draw a message if it were opened, so the empty screen shows
// that neither archive was read.
TEST(ArchiveMembers, ArchivesAreReadOnlyWhenAsked) {
  testing_support::ProgramFixture f;
  f.os.drive('A').addFile("\\X.ARC", member("IN.C", "q", 1) + kEnd);
  f.os.drive('A').addFile("\\Y.ARC", "not read");
  indexing::catalogueFiles(*f.p, "A:\\*.*");
  EXPECT_EQ(f.screen(), "");
  EXPECT_EQ(f.p->cat.fileCount(), 2);
}

TEST(ArchiveMembers, FileLimitDropsTheMemberAndStopsTheDirectory) {
  testing_support::ProgramFixture f;
  f.p->cfg.extractArc = 1;
  // The archive, A and B fill the three places. The header of C is read, but the table is full
  // before an entry is made, so C is dropped and Z.TXT is never reached.
  f.p->cfg.maxFiles = 4;  // keeps 3
  f.os.drive('A').addFile("\\X.ARC",
                          member("A", "", 1) + member("B", "", 2) + member("C", "", 3) + kEnd);
  f.os.drive('A').addFile("\\Z.TXT", "z");
  indexing::catalogueFiles(*f.p, "A:\\*.*");
  EXPECT_EQ(f.screen(), "\aReached limit of 4 files\n");
  ASSERT_EQ(f.p->cat.fileCount(), 3);
  EXPECT_STREQ(f.p->cat.file(2).name, "B");
}

TEST(ArchiveMembers, LowMemoryKeepsTheMemberAndStopsTheDirectory) {
  testing_support::ProgramFixture f;
  f.os.drive('A').addFile("\\X.ARC", member("A", "", 1) + member("B", "", 2) + kEnd);
  // Stands for the archive's own entry, which addArcMembers expects to be the last file
  // catalogued.
  testing_support::addBlankFiles(f.p->cat, 1);
  // Low memory is noticed only as a member is being kept, so A stays in the catalogue and the walk
  // stops before B.
  f.os.memory = 2047;
  EXPECT_EQ(indexing::addArcMembers(*f.p, "A:\\*.*", "X.ARC"), indexing::ScanStep::Stop);
  EXPECT_EQ(f.screen(), "\aAlmost out of memory, directory partially processed\n");
  ASSERT_EQ(f.p->cat.fileCount(), 2);
  EXPECT_STREQ(f.p->cat.file(1).name, "A");
}

TEST(ArchiveMembers, ResultTellsTheScanWhetherToGoOn) {
  testing_support::ProgramFixture f;
  f.os.drive('A').addFile("\\OK.ARC", kEnd);
  f.os.drive('A').addFile("\\BAD.ARC", "nope");
  testing_support::addBlankFiles(f.p->cat, 1);
  EXPECT_EQ(indexing::addArcMembers(*f.p, "A:\\*.*", "OK.ARC"), indexing::ScanStep::GoOn);
  EXPECT_EQ(indexing::addArcMembers(*f.p, "A:\\*.*", "BAD.ARC"), indexing::ScanStep::GoOn);
  // A name that does not exist gets the same message as a file that is not an archive, and the
  // search goes on. Stop is for limits and failures that would affect the following files too.
  EXPECT_EQ(indexing::addArcMembers(*f.p, "A:\\*.*", "GONE.ARC"), indexing::ScanStep::GoOn);
  EXPECT_EQ(f.screen(),
            "A:\\BAD.ARC is not a SEA .ARC file\nA:\\GONE.ARC is not a SEA .ARC file\n");
}

// --- archives written by Debian's arc, checked against nomarch -lvU ---

std::string fixture(const std::string& name) {
  // Without the variable the path is relative, so the tests must then be run from the source
  // directory. A file that cannot be opened gives an empty string, which the caller checks for.
  const char* root = std::getenv("DRAVENTO_SOURCE_DIR");
  std::string dir = root ? std::string(root) + "/tests/fixtures/arc/" : "tests/fixtures/arc/";
  std::ifstream in(dir + name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

/// One line of `nomarch -lvU`: name, method, stored size, size, date, time, CRC.
struct Listed {
  std::string name;
  uint32_t size;
  int year, month, day, hour, minute;
};

std::vector<Listed> parseNomarch(const std::string& text) {
  std::vector<Listed> out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    char name[64], method[32];
    int type;
    unsigned long stored, size;
    Listed l{};
    // Only lines that yield all ten values are kept, which drops headings and totals. The widths
    // 63 and 31 leave room for the terminator in the two buffers.
    if (std::sscanf(line.c_str(), "%63s %d (%31[^)]) %lu %lu %d-%d-%d %d:%d", name, &type, method,
                    &stored, &size, &l.year, &l.month, &l.day, &l.hour, &l.minute) == 10) {
      l.name = name;
      l.size = static_cast<uint32_t>(size);
      out.push_back(l);
    }
  }
  return out;
}

TEST(ArchiveMembers, AgreesWithNomarchOnArchivesWrittenByArc) {
  for (const char* archive : {"MIXED", "SQUASH", "EMPTY"}) {
    SCOPED_TRACE(archive);
    std::string bytes = fixture(std::string(archive) + ".ARC");
    ASSERT_FALSE(bytes.empty());
    std::vector<Listed> listed = parseNomarch(fixture(std::string(archive) + ".nomarch"));
    if (std::string(archive) == "MIXED") {
      // Guards the parser: it shows that member lines really are recognised in the listing's
      // format.
      ASSERT_EQ(listed.size(), 6u);
    }

    testing_support::ProgramFixture f;
    f.p->cfg.extractArc = 1;
    f.os.drive('A').addFile(std::string("\\") + archive + ".ARC", bytes);
    indexing::catalogueFiles(*f.p, "A:\\*.*");
    EXPECT_EQ(f.screen(), "");
    ASSERT_EQ(f.p->cat.fileCount(), listed.size() + 1);
    for (size_t i = 0; i < listed.size(); ++i) {
      const catalogue::FileEntry& m = f.p->cat.file(static_cast<uint16_t>(i + 1));
      std::string name = m.name;
      // The catalogue keeps name and extension apart, so the dot is put back only when there is an
      // extension, to match the listing.
      if (m.ext[0]) name += std::string(".") + m.ext;
      EXPECT_EQ(name, listed[i].name);
      EXPECT_EQ(m.size, listed[i].size) << name;
      EXPECT_EQ(catalogue::dateFullYear(m.date), listed[i].year) << name;
      EXPECT_EQ(catalogue::dateMonth(m.date), listed[i].month) << name;
      EXPECT_EQ(catalogue::dateDay(m.date), listed[i].day) << name;
      // Seconds are not compared, because the parsed listing supplies only hours and minutes.
      EXPECT_EQ(catalogue::timeHour(m.time), listed[i].hour) << name;
      EXPECT_EQ(catalogue::timeMinute(m.time), listed[i].minute) << name;
      EXPECT_TRUE(m.isArcMember());
      EXPECT_EQ(m.dir, 0);
    }
  }
}

}  // namespace
