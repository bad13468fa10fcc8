/*
 * Checks the ARJ walk from the outside, by scanning a whole archive and comparing the members
 * caught, the screen text and whether the scan goes on. Archives come from two places: the arj
 * program, whose own listing is parsed as the yardstick, and helpers that build headers field by
 * field so that one value can be made wrong. Tests needing arj skip themselves where it is
 * missing. The builders are themselves put to arj, which gives the tests made only from written
 * bytes their footing.
 */
#include "indexing/arj_members.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/archive_test_tools.h"

namespace {

using archive_test::Caught;
using archive_test::le;
using archive_test::Scan;
using archive_test::Stamp;
using fat_test::q;
using namespace archive_test::arj;

bool haveArj() { return fat_test::run("command -v arj"); }

/// One member of `arj v`: the path line "001) name", then the line with
/// host, sizes and the modification time.
struct Listed {
  // The path as arj prints it, directories included; the scan's members carry a bare DOS name
  // instead, so the two are not compared directly.
  std::string path;
  uint32_t size = 0;
  Stamp stamp;
};

// Turns the text of `arj v` into entries in archive order. Lines that do not start like "001) "
// are passed over, which drops the heading, the totals and the further lines of an entry.
std::vector<Listed> arjListing(const std::string& archive) {
  std::vector<Listed> out;
  std::istringstream lines(fat_test::capture("arj v " + q(archive)));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.size() < 6 || line[3] != ')' || line[4] != ' ') continue;
    Listed l;
    l.path = line.substr(5);
    // The sizes and time stand on the line after the path, so it is consumed here; a listing that
    // stops between the two yields no half-filled entry.
    if (!std::getline(lines, line)) break;
    std::istringstream fields(line);
    std::string revision, host, ratio, date, time;
    unsigned long size = 0, compressed = 0;
    fields >> revision >> host >> size >> compressed >> ratio >> date >> time;
    l.size = static_cast<uint32_t>(size);
    int yy = 0;
    std::sscanf(date.c_str(), "%d-%d-%d", &yy, &l.stamp.month, &l.stamp.day);
    // The listing has two-digit years and DOS dates start at 1980, so 80 to 99 belong to the 1900s
    // and the rest to the 2000s: 87 gives 1987, 03 gives 2003.
    l.stamp.year = yy < 80 ? 2000 + yy : 1900 + yy;
    std::sscanf(time.c_str(), "%d:%d:%d", &l.stamp.hour, &l.stamp.minute, &l.stamp.second);
    out.push_back(l);
  }
  return out;
}

TEST(ArjMembers, ArchivesOfSeveralMethodsAgreeWithArj) {
  if (!haveArj()) GTEST_SKIP() << "arj missing";
  archive_test::CentralEuropeanTime cet;
  std::string text;
  // The rows repeat every 97 lines, 20690 bytes in total, so the compressing methods have
  // something to shrink and the stored size differs from the original one.
  for (int i = 0; i < 3000; ++i) text += "row " + std::to_string(i % 97) + "\n";
  struct Source {
    const char* path;
    std::string content;
    const char* stamp;
    const char* method;
    const char* dosName;
  };
  // The stamps sit on awkward moments of Central European time: the last second of a year, just
  // before the clocks go forward in March 1999, and inside the hour that comes twice in October
  // 2010.
  std::vector<Source> sources = {
      {"STORED.TXT", "kept as it is", "1991-12-31 23:59:59", "-m0", "STORED.TXT"},
      {"best.doc", text, "1987-04-07 12:00:00", "-m1", "BEST.DOC"},
      {"Long File Name.text", text + text, "2003-07-01 10:11:13", "-m2", "LONGFI~1.TEX"},
      {"sub/inner.dat", text.substr(0, 700), "1999-03-28 01:59:58", "-m3", "INNER.DAT"},
      {"sub/deep/fast.bin", text.substr(0, 5000), "2010-10-31 02:30:01", "-m4", "FAST.BIN"},
  };
  fat_test::TempDir dir;
  for (const Source& s : sources) {
    std::string path = dir / s.path;
    fat_test::run("mkdir -p \"$(dirname " + q(path) + ")\"");
    fat_test::writeHostFile(path, s.content);
    fat_test::run("touch -d " + q(s.stamp) + " " + q(path));
  }
  // The method is an option of a whole arj command, so every source is added by a command of its
  // own. That also fixes the member order, which the comparison by index below relies on.
  for (const Source& s : sources) {
    ASSERT_TRUE(
        fat_test::run("cd " + q(dir.path()) + " && arj a " + s.method + " T.ARJ " + q(s.path)));
  }
  std::vector<Listed> listed = arjListing(dir / "T.ARJ");
  ASSERT_EQ(listed.size(), sources.size()) << fat_test::capture("arj v " + q(dir / "T.ARJ"));

  Scan s = archive_test::scanArchive("T.ARJ", fat_test::readHostFile(dir / "T.ARJ"));
  EXPECT_EQ(s.screen, "");
  EXPECT_TRUE(s.goesOn);
  // Must stop the test on a mismatch, because the loop indexes the scan's members by the listing's
  // count.
  ASSERT_EQ(s.members.size(), listed.size());
  for (size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(listed[i].path);
    EXPECT_EQ(listed[i].path, sources[i].path);
    EXPECT_EQ(s.members[i].name, sources[i].dosName);
    EXPECT_EQ(s.members[i].size, listed[i].size);
    archive_test::expectStamp(s.members[i], listed[i].stamp);
  }
}

// --- archives written here ---

TEST(ArjMembers, WrittenArchivesListInArj) {
  if (!haveArj()) GTEST_SKIP() << "arj missing";
  fat_test::TempDir dir;
  // Proves the header builders against arj itself: if they wrote a wrong CRC or field order, the
  // tests of damaged archives would fail or pass for the wrong reason.
  fat_test::writeHostFile(dir / "W.ARJ", mainHeader() + member("ONE.TXT", "0123456789") +
                                             member("DIR/TWO.TXT", "abc") + kEnd);
  std::vector<Listed> listed = arjListing(dir / "W.ARJ");
  ASSERT_EQ(listed.size(), 2u) << fat_test::capture("arj v " + q(dir / "W.ARJ"));
  EXPECT_EQ(listed[0].path, "ONE.TXT");
  EXPECT_EQ(listed[1].path, "DIR/TWO.TXT");
  EXPECT_EQ(listed[1].size, 3u);
  EXPECT_TRUE(fat_test::run("arj t " + q(dir / "W.ARJ")));
}

// What the two walk verdicts print. A header that is there but wrong gives the first; a missing
// mark, or a file ending inside a header or its data, gives the second, which also rings the bell.
const std::string kBad = "Bad header in A:\\T.ARJ\n";
const std::string kFoundBad = "\aFound a bad header extracting info from A:\\T.ARJ\n";

std::vector<std::string> namesOf(const Scan& s) {
  std::vector<std::string> names;
  for (const Caught& m : s.members) names.push_back(m.name);
  return names;
}

TEST(ArjMembers, DamagedArchivesKeepWhatWasReadAndTheScanGoesOn) {
  const std::string head = mainHeader();
  const std::string data = "0123456789";
  const std::string one = member("ONE.TXT", data), two = member("TWO.TXT", data),
                    three = member("THREE.TXT", data);
  const std::string intact = head + one + two + three + kEnd;
  const size_t second = head.size() + one.size();  // where TWO's header starts
  // A member is its header followed by its data, so stepping back the 10 data bytes from TWO's end
  // finds where they start.
  const size_t secondData = second + two.size() - data.size();
  const std::string twoBasic = basicBytes(basicOf("TWO.TXT", 10));
  // Overwrites bytes in place. The length stays the same, so offsets worked out on the intact
  // archive still hold.
  auto with = [&](size_t at, const std::string& bytes) {
    std::string a = intact;
    a.replace(at, bytes.size(), bytes);
    return a;
  };
  // The archive with TWO's header (and data) replaced.
  auto withSecond = [&](const Basic& b, const std::string& extended = "") {
    // The CRC is made from the changed fields, so the walk gets past its CRC check and meets the
    // odd field itself; THREE follows to show whether the walk recovers its place.
    return head + one + header(basicBytes(b), extended) + data + three + kEnd;
  };
  Basic noNameEnd = basicOf("TWO.TXT", 10);
  noNameEnd.nameEnds = false;
  // One byte below the 30 that the walk demands of the fixed fields.
  Basic shortFixed = basicOf("TWO.TXT", 10);
  shortFixed.firstSize = 29;
  // More than is left in the file. TWO is still expected, since a member is gathered before its
  // stored size is checked.
  Basic bigStored = basicOf("TWO.TXT", 10);
  bigStored.stored = 5000;
  // The walk lands on the fourth data byte, "3", where a header mark has to be, and ends there
  // with TWO already gathered.
  Basic smallStored = basicOf("TWO.TXT", 10);
  smallStored.stored = 3;
  std::string brokenMain = head;
  brokenMain[10] ^= 1;  // inside the basic header: its CRC no longer fits

  const std::vector<std::string> all = {"ONE.TXT", "TWO.TXT", "THREE.TXT"};
  const std::vector<std::string> first = {"ONE.TXT"}, firstTwo = {"ONE.TXT", "TWO.TXT"};
  struct Row {
    const char* what;
    std::string bytes;
    std::vector<std::string> members;
    std::string screen;
  };
  // Where the cut falls decides the message. A file ending right after the mark has no size field
  // and counts as a damaged header, while one ending later, inside the header, counts as cut
  // short. A size one too large takes a CRC byte into the header, so the check fails; 2601 is the
  // first size over the limit.
  Row rows[] = {
      {"intact", intact, all, ""},
      {"the main header and the end mark", head + kEnd, {}, ""},
      {"an extended header is passed over",
       withSecond(basicOf("TWO.TXT", 10), le(4, 2) + "EXTN" + le(0, 4)), all, ""},
      {"main header damaged", brokenMain + one + kEnd, {}, kBad},
      {"cut in the main header", head.substr(0, 20), {}, kFoundBad},
      {"cut in the first member's header", intact.substr(0, head.size() + 12), {}, kFoundBad},
      {"cut in the second member's header", intact.substr(0, second + 12), first, kFoundBad},
      {"cut in the second member's data", intact.substr(0, secondData + 4), firstTwo, kFoundBad},
      {"cut in an extended header", head + one + headerStart(twoBasic) + le(40, 2) + "EX", first,
       kFoundBad},
      {"no end mark", head + one + two + three, all, kFoundBad},
      {"the file ends after a header mark", head + one + "\x60\xea", first, kBad},
      {"no header mark after a member", head + one + "junk", first, kFoundBad},
      {"header size one too large",
       with(second + 2, le(static_cast<uint32_t>(twoBasic.size() + 1), 2)), first, kBad},
      {"header size beyond 2600", with(second + 2, le(2601, 2)), first, kBad},
      {"header CRC wrong", with(second + 4 + twoBasic.size(), "\xff"), first, kBad},
      {"fixed fields shorter than 30 bytes", withSecond(shortFixed), first, kBad},
      {"a name without its end", withSecond(noNameEnd), all, ""},
      {"stored size lies: too large", withSecond(bigStored), firstTwo, kFoundBad},
      {"stored size lies: too small", withSecond(smallStored), firstTwo, kFoundBad},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Scan s = archive_test::scanArchive("T.ARJ", r.bytes);
    EXPECT_EQ(namesOf(s), r.members);
    EXPECT_EQ(s.screen, r.screen);
    EXPECT_TRUE(s.goesOn);
  }
}

TEST(ArjMembers, HeaderFields) {
  archive_test::CentralEuropeanTime cet;
  // Types 3 to 6 are the ones the walk reads but does not gather; their headers must still be
  // stepped over to reach the file behind them.
  Basic directory = basicOf("DOCS", 0);
  directory.type = 3;
  Basic label = basicOf("VOLUME", 0);
  label.type = 4;
  Basic chapter = basicOf("<<001>>", 0);
  chapter.type = 5;
  Basic link = basicOf("link", 0);
  link.type = 6;  // a Unix special file: here a link
  link.host = 2;
  struct Row {
    const char* what;
    std::string members;
    std::vector<Caught> expected;
  };
  // Expected values are name, size, date, time. The stamp's high word is the date and its low word
  // the time, so 0x12345678 gives 0x1234 and 0x5678. A Unix time before 1980 becomes 0x0021, which
  // is 1 January 1980, the earliest DOS date.
  Row rows[] = {
      {"an MS-DOS archiver's time is the DOS fields",
       member("A.TXT", "abc", 0, 0x12345678),
       {{"A.TXT", 3, 0x1234, 0x5678}}},
      // 2030-06-15 12:00:01 UTC is 14:00:00 summer time (seconds in steps of two).
      {"a Unix archiver's time is read as local time",
       member("A.TXT", "abc", 2, 1907755201u),
       {{"A.TXT", 3, (50 << 9) | (6 << 5) | 15, 14 << 11}}},
      {"a Unix time before 1980", member("A.TXT", "abc", 2, 1000), {{"A.TXT", 3, 0x0021, 0}}},
      {"the path is dropped", member("SRC/DOS/MAIN.C", "x"), {{"MAIN.C", 1, 0x1234, 0x5678}}},
      {"directories, labels, chapters and links are no members",
       header(basicBytes(directory)) + header(basicBytes(label)) + header(basicBytes(chapter)) +
           header(basicBytes(link), le(6, 2) + std::string("U\0A.B\0", 6) + le(0, 4)) +
           member("DOCS/A.B", "x"),
       {{"A.B", 1, 0x1234, 0x5678}}},
      {"a long name gets an alias, the same one each time it comes",
       member("a/Read Me First.text", "1") + member("b/Read Me First.text", "22") +
           member("Read Me Later.text", "333"),
       {{"README~1.TEX", 1, 0x1234, 0x5678},
        {"README~1.TEX", 2, 0x1234, 0x5678},
        {"README~2.TEX", 3, 0x1234, 0x5678}}},
      {"a control byte never reaches the catalogue",
       member("A\x1b[2J.TXT", "x"),
       {{"A__2J~1.TXT", 1, 0x1234, 0x5678}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Scan s = archive_test::scanArchive("T.ARJ", mainHeader() + r.members + kEnd);
    EXPECT_EQ(s.screen, "");
    // Compares whole members in order, so an extra, missing or swapped one fails as well as a
    // wrong field.
    EXPECT_EQ(s.members, r.expected);
  }
}

TEST(ArjMembers, LinksArjStoresAreLeftOut) {
  if (!haveArj()) GTEST_SKIP() << "arj missing";
  fat_test::TempDir dir;
  fat_test::writeHostFile(dir / "file1", "hi\n");
  fat_test::run("ln -s file1 " + q(dir / "link1"));
  // -hbu takes Unix special files as they are: the link itself.
  fat_test::run("cd " + q(dir.path()) + " && arj a -hbu T.ARJ link1 >/dev/null 2>&1");
  fat_test::run("cd " + q(dir.path()) + " && arj a T.ARJ file1 >/dev/null 2>&1");
  const std::string listing = fat_test::capture("arj v " + q(dir / "T.ARJ"));
  // Makes sure arj really stored the link; otherwise its absence from the scan would prove
  // nothing.
  ASSERT_NE(listing.find("SymLink -> file1"), std::string::npos) << listing;
  Scan s = archive_test::scanArchive("T.ARJ", fat_test::readHostFile(dir / "T.ARJ"));
  EXPECT_EQ(s.screen, "");
  EXPECT_EQ(namesOf(s), std::vector<std::string>{"FILE1"});
}

}  // namespace
