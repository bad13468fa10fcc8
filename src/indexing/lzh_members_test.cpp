/*
 * Builds LZH archives in memory, runs them through `scanArchive` and checks the members caught,
 * the screen text and whether the scan goes on. Where the `lhasa` program is installed, its
 * listing serves as a second opinion on the same bytes. Damaged archives are made by changing
 * single fields of the second of three members, with the checksum repaired where a later check is
 * the one to be reached. Other tests cover stored names, entries that are no regular files, and
 * level 3 headers.
 */
#include "indexing/lzh_members.h"

#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "support/archive_test_tools.h"

namespace {

using archive_test::Caught;
using archive_test::le;
using archive_test::Scan;
using fat_test::q;
using namespace archive_test::lzh;

// Asks the shell for the program, so that tests can do without the comparison where it is not
// installed.
bool haveLhasa() { return fat_test::run("command -v lhasa"); }

/// One member line of `lhasa v`: its path, size and the stamp column
/// ("Dec 31  1991" for old times, "Dec 22 07:01" for recent ones).
struct Listed {
  std::string path;
  uint32_t size = 0;
  std::string month;
  int day = 0;
  int year = 0;  // 0 when the time is shown instead
  int hour = 0, minute = 0;
};

// Runs `lhasa v` and picks the member lines out of its output. A line that does not parse is
// dropped rather than reported, so callers must compare the number of entries with what they put
// in.
std::vector<Listed> lhasaListing(const std::string& archive) {
  std::vector<Listed> out;
  std::istringstream lines(fat_test::capture("lhasa v " + q(archive)));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] != '[') continue;  // "[MS-DOS]" and the like start a member
    std::istringstream fields(line);
    std::string system, ratio, method, crc, month, yearOrTime;
    unsigned long packed = 0, size = 0;
    Listed l;
    if (!(fields >> system >> packed >> size >> ratio >> method >> crc >> month >> l.day >>
          yearOrTime)) {
      continue;
    }
    l.size = static_cast<uint32_t>(size);
    l.month = month;
    // A colon tells the two forms apart: "07:01" gives hour 7 and minute 1 and leaves `year` at 0,
    // while "1991" gives the year and leaves the time at 0.
    if (yearOrTime.find(':') == std::string::npos) {
      l.year = std::stoi(yearOrTime);
    } else {
      std::sscanf(yearOrTime.c_str(), "%d:%d", &l.hour, &l.minute);
    }
    // The path is the rest of the line, not one more word, because names such as "level1
    // long.text" contain blanks.
    std::getline(fields >> std::ws, l.path);
    out.push_back(l);
  }
  return out;
}

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

/// Packed DOS stamp of a local time.
uint32_t dosOf(const std::tm& t) {
  // `std::tm` counts years from 1900 and months from 0, so both are shifted back here.
  return archive_test::dosStamp(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                                t.tm_sec);
}

// Changes ASCII letters only; other bytes stay as they are, whatever the locale.
std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return s;
}

// Compares the scan with lhasa member by member over levels 0, 1 and 2, with old and recent
// stamps, paths in both styles and one packed method.
TEST(LzhMembers, ArchivesOfEachLevelAgreeWithLhasa) {
  if (!haveLhasa()) GTEST_SKIP() << "lhasa missing";
  // Fixes the time zone before `localtime_r` is called, so that `local` and the later summer time
  // checks use the same rules.
  archive_test::CentralEuropeanTime cet;
  // Ten days ago: lhasa shows the time of day for recent members.
  std::time_t recent = std::time(nullptr) - 10 * 86400;
  std::tm local{};
  localtime_r(&recent, &local);
  // The stamp field depends on the level: a packed DOS stamp for levels 0 and 1, seconds since
  // 1970 for level 2. The time `recent` therefore goes through `dosOf` for the first two and is
  // stored directly in the last.
  std::vector<LzhMember> members = {
      {0, "LEVEL0.TXT", "level zero", archive_test::dosStamp(1991, 12, 31, 23, 59, 58)},
      {0, "OLD\\DOSPATH.DOC", "a path in a level 0 name",
       archive_test::dosStamp(1988, 2, 29, 6, 7, 8)},
      {0, "RECENT0.TXT", "r", dosOf(local)},
      {1, "level1 long.text", "level one", archive_test::dosStamp(1985, 1, 2, 3, 4, 6), "sub"},
      {1, "PACKED.EXE", std::string(300, 'p'), archive_test::dosStamp(1993, 6, 1, 12, 0, 0), "",
       "-lh5-"},
      {1, "RECENT1.TXT", "r1", dosOf(local)},
      {2, "Level2.dat", "level two", 1057054273u, "dir/sub"},  // 2003-07-01 10:11:13 UTC
      {2, "recent2.txt", "r2", static_cast<uint32_t>(recent)},
  };
  fat_test::TempDir dir;
  fat_test::writeHostFile(dir / "T.LZH", lzhArchive(members));
  std::vector<Listed> listed = lhasaListing(dir / "T.LZH");
  // The loop below indexes `members`, `dosNames` and `listed` together, so a differing count has
  // to stop the test here.
  ASSERT_EQ(listed.size(), members.size()) << fat_test::capture("lhasa v " + q(dir / "T.LZH"));

  Scan s = archive_test::scanArchive("T.LZH", fat_test::readHostFile(dir / "T.LZH"));
  EXPECT_EQ(s.screen, "");
  EXPECT_TRUE(s.goesOn);
  // Directories are gone from the names. "level1 long.text" does not fit 8.3, so it loses its
  // blank, is cut to six letters and gets a number, with the extension cut to TEX.
  const char* dosNames[] = {"LEVEL0.TXT", "DOSPATH.DOC", "RECENT0.TXT", "LEVEL1~1.TEX",
                            "PACKED.EXE", "RECENT1.TXT", "LEVEL2.DAT",  "RECENT2.TXT"};
  ASSERT_EQ(s.members.size(), listed.size());
  for (size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(listed[i].path);
    const Caught& m = s.members[i];
    std::string path = listed[i].path;
    std::string base = path.substr(path.find_last_of("/\\") + 1);
    // Level 0 keeps the path inside the name, so "OLD\DOSPATH.DOC" is cut to "DOSPATH.DOC".
    // Without a backslash `npos + 1` wraps to 0 and the whole name stays.
    std::string stored = members[i].name.substr(members[i].name.find_last_of('\\') + 1);
    EXPECT_EQ(upper(base), upper(stored));
    EXPECT_EQ(m.name, dosNames[i]);
    EXPECT_EQ(m.size, listed[i].size);
    EXPECT_EQ(kMonths[catalogue::dateMonth(m.date) - 1], listed[i].month);
    EXPECT_EQ(catalogue::dateDay(m.date), listed[i].day);
    // lhasa shows either a year or a time of day, so each member is checked against the half it
    // printed.
    if (listed[i].year) {
      EXPECT_EQ(catalogue::dateFullYear(m.date), listed[i].year);
    } else {
      EXPECT_EQ(catalogue::timeHour(m.time), listed[i].hour);
      EXPECT_EQ(catalogue::timeMinute(m.time), listed[i].minute);
    }
  }
  // What lhasa shows only in part: the DOS fields of levels 0 and 1 are
  // taken as they stand, the level 2 time in local (summer) time.
  EXPECT_EQ(s.members[0].date, archive_test::dosStamp(1991, 12, 31, 23, 59, 58) >> 16);
  EXPECT_EQ(s.members[0].time, archive_test::dosStamp(1991, 12, 31, 23, 59, 58) & 0xFFFF);
  EXPECT_EQ(s.members[3].time, archive_test::dosStamp(1985, 1, 2, 3, 4, 6) & 0xFFFF);
  // 10:11:13 UTC is 12:11:13 in summer time, and DOS times count in steps of two seconds, which
  // leaves 12:11:12.
  EXPECT_EQ(s.members[6].date, archive_test::dosStamp(2003, 7, 1, 12, 11, 12) >> 16);
  EXPECT_EQ(s.members[6].time, archive_test::dosStamp(2003, 7, 1, 12, 11, 12) & 0xFFFF);
}

}  // namespace

namespace {

/// `archive` with the checksum (levels 0, 1) or header CRC (level 2) of the
/// header at `at` made to fit its bytes again.
std::string resealed(std::string archive, size_t at) {
  const int level = archive[at + 20];
  if (level == 2) {
    size_t total = static_cast<unsigned char>(archive[at]) |
                   (static_cast<unsigned char>(archive[at + 1]) << 8);
    // A header that runs past the archive, or is too short to hold the CRC at offsets 27 and 28,
    // is returned as it is.
    if (at + total > archive.size() || total < 29) return archive;
    // The CRC is computed with its own two bytes zeroed, just as `takeChain` clears them before
    // `readLevel23` compares. They lie at 27 because the first extended header follows the 24
    // fixed bytes with a two-byte size and a type byte.
    archive.replace(at + 27, 2, std::string(2, '\0'));
    archive.replace(at + 27, 2, le(crc16(archive.substr(at, total)), 2));
  } else {
    size_t size = static_cast<unsigned char>(archive[at]);
    // The sum starts at offset 2, leaving out the size byte and the checksum itself, and covers as
    // many bytes as the size byte says.
    archive[at + 1] = static_cast<char>(byteSum(archive.substr(at + 2, size)));
  }
  return archive;
}

// Shown when not even the first header could be read; once one header was good, a later failure
// gives `kFoundBad` instead.
const std::string kBad = "Bad header in A:\\T.LZH\n";
const std::string kFoundBad = "\aFound a bad header extracting info from A:\\T.LZH\n";

// Damages the second of three members in many ways. Members read before the fault must be kept,
// and the scan must go on to the next file in each case.
TEST(LzhMembers, DamagedArchivesKeepWhatWasReadAndTheScanGoesOn) {
  struct Base {
    std::string archive;
    size_t second;      // where the second member's header starts
    size_t secondData;  // where its data starts
  };
  auto base = [](int level) {
    std::vector<LzhMember> three = {{level, "ONE.TXT", "0123456789", 0x12345678},
                                    {level, "TWO.TXT", "0123456789", 0x12345678},
                                    {level, "THREE.TXT", "0123456789", 0x12345678}};
    // Members are stored back to back, so the length of the first is the offset of the second. The
    // ten data bytes end each member, hence the 10 taken off to find where the second one's data
    // starts.
    size_t second = lzhMember(three[0]).size();
    return Base{lzhArchive(three), second, second + lzhMember(three[1]).size() - 10};
  };
  // Overwrites bytes at `offset` in the second header without changing the archive's length, so
  // the other offsets in `Base` still hold.
  auto with = [](const Base& b, size_t offset, const std::string& bytes) {
    std::string a = b.archive;
    a.replace(b.second + offset, bytes.size(), bytes);
    return a;
  };
  auto byteAt = [](const Base& b, size_t offset, int change) {
    return std::string(1, static_cast<char>(b.archive[b.second + offset] + change));
  };
  const Base l0 = base(0), l1 = base(1), l2 = base(2);
  const std::vector<std::string> all = {"ONE.TXT", "TWO.TXT", "THREE.TXT"};
  const std::vector<std::string> one = {"ONE.TXT"}, two = {"ONE.TXT", "TWO.TXT"};
  struct Row {
    const char* what;
    std::string bytes;
    std::vector<std::string> members;
    std::string screen;
  };
  // A fault inside the second header loses that member, but a wrong stored size does not: the
  // header was good and is taken before its data is passed over. With 5000 the data would run past
  // the file; with 3 the next header is sought at the "3" of "0123456789", where no method name
  // follows. A name length of 0x7f cannot fit the header. A zero byte in place of a header ends
  // the archive quietly, and so does the end of the file.
  Row rows[] = {
      {"level 1 intact", l1.archive, all, ""},
      {"cut in the first header", l1.archive.substr(0, 12), {}, kBad},
      {"cut in the second header", l1.archive.substr(0, l1.second + 12), one, kFoundBad},
      {"cut in the second member's data", l1.archive.substr(0, l1.secondData + 4), two, kFoundBad},
      {"header size one too large", with(l1, 0, byteAt(l1, 0, 1)), one, kFoundBad},
      {"header size one too small", with(l1, 0, byteAt(l1, 0, -1)), one, kFoundBad},
      {"header checksum wrong", with(l1, 1, byteAt(l1, 1, 1)), one, kFoundBad},
      {"a name without its end", resealed(with(l1, 21, "\x7f"), l1.second), one, kFoundBad},
      {"stored size lies: too large", resealed(with(l1, 7, le(5000, 4)), l1.second), two,
       kFoundBad},
      {"stored size lies: too small", resealed(with(l1, 7, le(3, 4)), l1.second), two, kFoundBad},
      {"an end mark before the last members",
       l1.archive.substr(0, l1.second) + '\0' + l1.archive.substr(l1.second), one, ""},
      {"no end mark", l1.archive.substr(0, l1.archive.size() - 1), all, ""},
      {"level 0 header size wrong", with(l0, 0, byteAt(l0, 0, 1)), one, kFoundBad},
      {"level 0 name without its end", resealed(with(l0, 21, "\x7f"), l0.second), one, kFoundBad},
      {"level 2 header size wrong", with(l2, 0, byteAt(l2, 0, 1)), one, kFoundBad},
      {"level 2 header CRC wrong", with(l2, 27, byteAt(l2, 27, 1)), one, kFoundBad},
      {"level 2 name header past the header's end", resealed(with(l2, 29, le(200, 2)), l2.second),
       one, kFoundBad},
      {"level 2 stored size lies", resealed(with(l2, 7, le(5000, 4)), l2.second), two, kFoundBad},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Scan s = archive_test::scanArchive("T.LZH", r.bytes);
    std::vector<std::string> names;
    for (const Caught& m : s.members) names.push_back(m.name);
    EXPECT_EQ(names, r.members);
    EXPECT_EQ(s.screen, r.screen);
    EXPECT_TRUE(s.goesOn);
  }
}

// Follows names from the archive to the catalogue, where they arrive as 8.3 names in code page
// 437.
TEST(LzhMembers, NamesAsStored) {
  struct Row {
    const char* what;
    std::vector<LzhMember> members;
    std::vector<std::string> names;
  };
  // Code page 437 bytes pass unchanged, while the UTF-8 pairs C3 BC and C3 9F become the single
  // bytes 81 and E1. The control byte 02 turns into "_" and the name gets a number. The literals
  // are split before "e" and "E" because a hex escape would take those letters as further digits.
  Row rows[] = {
      {"code page 437 bytes in a level 0 name",
       {{0, "M\x81LLER.TXT", "x", 0x12345678}},
       {"M\x81LLER.TXT"}},
      {"UTF-8 in a level 2 name",
       {{2,
         "Gr\xC3\xBC\xC3\x9F"
         "e.txt",
         "x", 0}},
       {"GR\x81\xE1"
        "E.TXT"}},
      {"directory entries are no members",
       {{2, "", "", 0, "docs", "-lhd-"}, {2, "A.TXT", "x", 0, "docs"}},
       {"A.TXT"}},
      {"one name in two directories",
       {{1, "READ.ME", "1", 0x12345678, "a"}, {1, "read.me", "2", 0x12345678, "b"}},
       {"READ.ME", "READ.ME"}},
      {"a control byte never reaches the catalogue",
       {{0, "A\x02.TXT", "x", 0x12345678}},
       {"A_~1.TXT"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Scan s = archive_test::scanArchive("T.LZH", lzhArchive(r.members));
    EXPECT_EQ(s.screen, "");
    std::vector<std::string> names;
    for (const Caught& m : s.members) names.push_back(m.name);
    EXPECT_EQ(names, r.names);
  }
}

}  // namespace

namespace {

// Returns the names caught from an archive of `members`, and also expects that nothing was
// reported and that the scan goes on.
std::vector<std::string> memberNames(const std::vector<LzhMember>& members) {
  Scan s = archive_test::scanArchive("T.LZH", lzhArchive(members));
  EXPECT_EQ(s.screen, "");
  EXPECT_TRUE(s.goesOn);
  std::vector<std::string> names;
  for (const Caught& m : s.members) names.push_back(m.name);
  return names;
}

TEST(LzhMembers, EntriesThatAreNoFilesAreLeftOut) {
  using archive_test::dosStamp;
  const uint32_t dos = dosStamp(1991, 1, 2, 3, 4, 6);
  // The upper octal digits give the Unix file type: masked with 0170000, `kLink` leaves 0120000
  // and is refused, `kFile` leaves 0100000 and counts as a regular file.
  constexpr uint16_t kLink = 0120777, kFile = 0100644;
  // As LHa for UNIX stores links ("name|target", method -lhd-, the mode in
  // level 0's extended area or in an extended header), and as LHA for DOS
  // keeps attributes.
  const std::vector<LzhMember> members = {
      {0, "file0.txt", "zero", dos, "", "-lh0-", 0x20, 0, kFile, 700000000},
      {0, "link0|file0.txt", "", dos, "", "-lhd-", 0x20, 0, kLink, 700000000},
      {1, "link1|file1", "", dos, "dir2", "-lhd-", 0x20, 'U', kLink},
      {2, "link2|file0.txt", "", 700000000, "", "-lhd-", 0x20, 0, kLink},
      {3, "level3.txt", "three", 700000000, "d3"},
      {3, "link3|level3.txt", "", 700000000, "", "-lhd-", 0x20, 0, kLink},
      {2, "", "", 700000000, "d3/sub", "-lhd-"},
      {1, "READONLY.TXT", "ro", dos, "", "-lh0-", 0x21},
      {1, "SUBDIR", "", dos, "", "-lh0-", 0x10},
      {1, "LABEL", "", dos, "", "-lh0-", 0x08},
      {0, "HIDDEN.SYS", "h", dos, "", "-lh0-", 0x27},
  };
  // Seven of the eleven entries go: four links, the directory d3/sub, and SUBDIR and LABEL for
  // their attribute bits 0x10 and 0x08. READONLY.TXT (0x21) and HIDDEN.SYS (0x27) have neither bit
  // and stay.
  EXPECT_EQ(memberNames(members),
            (std::vector<std::string>{"FILE0.TXT", "LEVEL3.TXT", "READONLY.TXT", "HIDDEN.SYS"}));
  // A plain return, not a skip, because the check above has already been made without lhasa.
  if (!haveLhasa()) return;
  // lhasa reads every header and shows the four links as links.
  fat_test::TempDir dir;
  fat_test::writeHostFile(dir / "T.LZH", lzhArchive(members));
  std::string listing = fat_test::capture("lhasa v " + q(dir / "T.LZH"));
  size_t links = 0;
  // Each search starts one character past the previous match, so every arrow is counted once and
  // the loop ends when none is left.
  for (size_t at = 0; (at = listing.find(" -> ", at)) != std::string::npos; ++at) ++links;
  EXPECT_EQ(links, 4u) << listing;
  EXPECT_NE(listing.find("Total        11 files"), std::string::npos) << listing;
}

// The attribute byte counts only for the system codes that `readLevel01` accepts. With 'A' and 'U'
// it is ignored; otherwise 0x10 and 0x18 would make these two files look like a directory or a
// label.
TEST(LzhMembers, AttributesOtherSystemsKeepThereAreNoDosAttributes) {
  using archive_test::dosStamp;
  const uint32_t dos = dosStamp(1991, 1, 2, 3, 4, 6);
  // An Amiga archiver keeps its protection bits in the attribute byte.
  EXPECT_EQ(memberNames({{1, "Archived", "a", dos, "", "-lh5-", 0x10, 'A'},
                         {1, "PLAIN.TXT", "p", dos, "", "-lh5-", 0x18, 'U', 0100644}}),
            (std::vector<std::string>{"ARCHIVED", "PLAIN.TXT"}));
}

TEST(LzhMembers, LevelThreeHeaders) {
  archive_test::CentralEuropeanTime cet;
  // 2003-07-01 10:11:13 UTC is 12:11:12 summer time.
  Scan s = archive_test::scanArchive(
      "T.LZH", lzhArchive({{3, "Level3.dat", "level three", 1057054273u, "dir/sub"},
                           {3, "TWO.TXT", "2", 1057054273u}}));
  EXPECT_EQ(s.screen, "");
  ASSERT_EQ(s.members.size(), 2u);
  EXPECT_EQ(
      s.members[0],
      (Caught{"LEVEL3.DAT", 11,
              static_cast<uint16_t>(archive_test::dosStamp(2003, 7, 1, 12, 11, 12) >> 16),
              static_cast<uint16_t>(archive_test::dosStamp(2003, 7, 1, 12, 11, 12) & 0xFFFF)}));
  std::string damaged = lzhArchive({{3, "ONE.TXT", "1", 0}, {3, "TWO.TXT", "2", 0}});
  // The changed byte lies beyond the 32 fixed bytes of TWO's header, so its lengths and method
  // still read well and only the comparison of CRCs can refuse it.
  damaged[lzhMember({3, "ONE.TXT", "1", 0}).size() + 40] ^= 1;  // TWO's header CRC fails
  Scan d = archive_test::scanArchive("T.LZH", damaged);
  EXPECT_EQ(d.screen, kFoundBad);
  // ONE was read before the damage and is kept, which is also why the message is `kFoundBad`.
  ASSERT_EQ(d.members.size(), 1u);
}

}  // namespace
