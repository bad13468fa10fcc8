/*
 * Scans ZIP archives as files on a drive and checks the members that reach the catalogue, their
 * order, and what the screen says. Archives packed by the zip tool are held against zipinfo's
 * listing, copies of a small one are cut or patched, and entries built by helpers cover cases the
 * tool does not write. Everything goes through scanArchive, so the tests judge the whole path from
 * bytes to catalogue entries.
 */
#include "indexing/zip_members.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/archive_test_tools.h"

namespace {

using archive_test::Caught;
using archive_test::Scan;
using archive_test::Stamp;
using fat_test::q;
using namespace archive_test::zip;

bool haveZip() { return fat_test::run("command -v zip && command -v zipinfo"); }

/// One member line of `zipinfo -T`.
struct Listed {
  std::string path;
  uint32_t size = 0;
  Stamp stamp;
};

// Keeps the lines shaped like a member, in archive order. "-rw-r--r-- 3.0 unx 6 tx stor
// 19911231.235959 a.txt" gives path a.txt, size 6 and its stamp.
std::vector<Listed> zipinfoListing(const std::string& archive) {
  std::vector<Listed> out;
  std::istringstream lines(fat_test::capture("zipinfo -T " + q(archive)));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string perms, version, host, type, method, when;
    unsigned long size = 0;
    if (!(fields >> perms >> version >> host >> size >> type >> method >> when)) continue;
    // The totals line "Zip file size: 900 bytes, number of entries: 6" passes the extraction above
    // and falls here, as "Zip" is not ten characters long. A stamp has 8 digits, a dot and 6
    // digits, 15 in all.
    if (perms.size() != 10 || when.size() != 15 || when[8] != '.') continue;
    std::string path;
    // Takes the rest of the line, so a path with blanks such as "Long File Name.text" stays whole.
    std::getline(fields >> std::ws, path);
    if (perms[0] == 'd' || path.empty() || path.back() == '/') continue;  // a directory
    Listed l;
    l.path = path;
    l.size = static_cast<uint32_t>(size);
    std::sscanf(when.c_str(), "%4d%2d%2d.%2d%2d%2d", &l.stamp.year, &l.stamp.month, &l.stamp.day,
                &l.stamp.hour, &l.stamp.minute, &l.stamp.second);
    out.push_back(l);
  }
  return out;
}

/// The files the fixtures hold: path in the archive, content, time stamp,
/// and the 8.3 name the member is catalogued under.
struct Source {
  const char* path;
  std::string content;
  const char* stamp;
  const char* dosName;
};

// Two paths both end up as README.DOC. The long names share the stem LONGFI, and ~1 goes to "Long
// File Name 2.text" although it comes later, so the numbers do not follow this list.
std::vector<Source> sources() {
  std::string text;
  // The lines add up to 18890 bytes of repetitive text, so a packed size taken for the unpacked
  // one would show.
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + "\n";
  return {
      {"a.txt", "hello\n", "1991-12-31 23:59:59", "A.TXT"},
      {"README.DOC", text, "1987-04-07 12:00:00", "README.DOC"},
      {"Long File Name.text", text + text, "2003-07-01 10:11:13", "LONGFI~2.TEX"},
      {"Long File Name 2.text", "two", "2024-08-30 02:30:00", "LONGFI~1.TEX"},
      {"sub/inner.dat", "xy", "1999-03-28 01:59:58", "INNER.DAT"},
      {"sub/deeper/readme.doc", "deep", "2010-10-31 02:30:01", "README.DOC"},
  };
}

/// Writes the sources under `dir` and packs them into `dir`/`name` with
/// `zip`: a.txt stored, the rest deflated, recursing into sub.
std::string makeZip(const fat_test::TempDir& dir, const std::string& name,
                    const std::string& options) {
  for (const Source& s : sources()) {
    std::string path = dir / s.path;
    fat_test::run("mkdir -p \"$(dirname " + q(path) + ")\"");
    fat_test::writeHostFile(path, s.content);
  }
  for (const Source& s : sources()) {
    fat_test::run("touch -d " + q(s.stamp) + " " + q(dir / s.path));
  }
  std::string cd = "cd " + q(dir.path()) + " && ";
  EXPECT_TRUE(fat_test::run(cd + "zip -q -0 " + options + " " + name + " a.txt"));
  EXPECT_TRUE(fat_test::run(cd + "zip -q -r -9 " + options + " " + name +
                            " README.DOC 'Long File Name.text' 'Long File Name 2.text' sub"));
  return dir / name;
}

TEST(ZipMembers, AgreeWithZipinfo) {
  if (!haveZip()) GTEST_SKIP() << "zip or zipinfo missing";
  archive_test::CentralEuropeanTime cet;
  std::map<std::string, std::string> dosNames;
  for (const Source& s : sources()) dosNames[s.path] = s.dosName;
  // With extended times (read as local time), and with the DOS fields only
  // (-X), which zip rounds up to an even second.
  for (const char* options : {"", "-X -D"}) {
    // The first pass also stores entries for sub and sub/deeper, which listing and scan both have
    // to drop; -D omits them.
    SCOPED_TRACE(options);
    fat_test::TempDir dir;
    std::string archive = makeZip(dir, "T.ZIP", options);
    // The reference is the listing and not sources(), as the second pass changes odd seconds:
    // 1991-12-31 23:59:59 is stored as 1992-01-01 00:00:00.
    std::vector<Listed> listed = zipinfoListing(archive);
    ASSERT_EQ(listed.size(), sources().size());
    Scan s = archive_test::scanArchive("T.ZIP", fat_test::readHostFile(archive));
    EXPECT_EQ(s.screen, "");
    EXPECT_TRUE(s.goesOn);
    ASSERT_EQ(s.members.size(), listed.size());
    for (size_t i = 0; i < listed.size(); ++i) {
      SCOPED_TRACE(listed[i].path);
      EXPECT_EQ(s.members[i].name, dosNames[listed[i].path]);
      EXPECT_EQ(s.members[i].size, listed[i].size);
      archive_test::expectStamp(s.members[i], listed[i].stamp);
    }
  }
}

}  // namespace

namespace {

/// Three stored members ONE.TXT, TWO.TXT, THREE.TXT of ten bytes each,
/// written by zip without extra fields.
std::string threeMemberZip() {
  fat_test::TempDir dir;
  for (const char* name : {"ONE.TXT", "TWO.TXT", "THREE.TXT"}) {
    fat_test::writeHostFile(dir / name, "0123456789");
  }
  // Stored data without extra fields gives a layout that can be counted: ONE.TXT and TWO.TXT take
  // 30 + 7 + 10 = 47 bytes each and THREE.TXT 49, so the central directory starts at 143. Its
  // entries take 53, 53 and 55 bytes, which puts the end record at 304.
  EXPECT_TRUE(
      fat_test::run("cd " + q(dir.path()) + " && zip -q -0 -X T.ZIP ONE.TXT TWO.TXT THREE.TXT"));
  return fat_test::readHostFile(dir / "T.ZIP");
}

// Finds occurrence n, counted from 0; the bytes must hold at least n + 1 of them. In the
// three-member archive, occurrence 1 of the local signature is at 47.
size_t nth(const std::string& bytes, const std::string& signature, int n) {
  size_t at = std::string::npos;
  for (int i = 0; i <= n; ++i) at = bytes.find(signature, at == std::string::npos ? 0 : at + 1);
  return at;
}

/// How a damaged archive was catalogued.
struct Outcome {
  std::vector<std::string> members;
  std::string screen;
};

Outcome outcomeOf(const std::string& name, const std::string& bytes) {
  Scan s = archive_test::scanArchive(name, bytes);
  EXPECT_TRUE(s.goesOn) << "the scan must go on with the next file";
  Outcome o{{}, s.screen};
  for (const Caught& m : s.members) o.members.push_back(m.name);
  return o;
}

// Expected when the very first header cannot be read; kFoundBad is for damage met after at least
// one header, where the members gathered so far are kept.
const std::string kBad = "Bad header in A:\\T.ZIP\n";
const std::string kFoundBad = "\aFound a bad header extracting info from A:\\T.ZIP\n";

TEST(ZipMembers, DamagedArchivesKeepWhatWasReadAndTheScanGoesOn) {
  if (!haveZip()) GTEST_SKIP() << "zip missing";
  const std::string zip = threeMemberZip();
  const std::string local = "PK\x03\x04", central = "PK\x01\x02", endRecord = "PK\x05\x06";
  // Overwrites bytes without changing the length, so offsets found in the intact archive hold for
  // the patched rows.
  auto with = [&](size_t at, const std::string& bytes) {
    std::string z = zip;
    z.replace(at, bytes.size(), bytes);
    return z;
  };
  const size_t second = nth(zip, local, 1), end = nth(zip, endRecord, 0);
  const std::vector<std::string> all = {"ONE.TXT", "TWO.TXT", "THREE.TXT"};
  const std::vector<std::string> first = {"ONE.TXT"};
  struct Row {
    const char* what;
    std::string bytes;
    Outcome expected;
  };
  // A cut at second + 30 + 7 + 4 leaves TWO.TXT's header and name whole and 4 of its 10 data
  // bytes, so the name is kept. A directory offset of 5 still gives all members because findZipEnd
  // places the directory by its size: 304 - 161 = 143. A size of 0xFFFF exceeds the 304 bytes
  // before the end record, so findZipEnd rejects that record. It does not read the member counts.
  Row rows[] = {
      {"intact", zip, {all, ""}},
      {"only the end record: an empty archive", zip.substr(end), {{}, ""}},
      {"cut in the first header", zip.substr(0, 20), {{}, kBad}},
      {"cut in the second header", zip.substr(0, second + 20), {first, kFoundBad}},
      {"cut in the second member's data",
       zip.substr(0, second + 30 + 7 + 4),
       {{"ONE.TXT", "TWO.TXT"}, kFoundBad}},
      // Without its end record the local headers are read one by one.
      {"cut in the central directory", zip.substr(0, nth(zip, central, 1) + 10), {all, ""}},
      {"a name that runs past the end of the file", zip.substr(0, 30 + 3), {{}, kBad}},
      // The members are listed from the central directory, as unzip -l and
      // zipinfo list them: a local header is not read.
      {"local header: name length too large",
       with(second + 26, archive_test::le(0xFFFF, 2)),
       {all, ""}},
      {"local header: extra field length too large",
       with(second + 28, archive_test::le(0xFFF0, 2)),
       {all, ""}},
      {"local header: stored size lies", with(second + 18, archive_test::le(500, 4)), {all, ""}},
      // A central directory that cannot be read gives way to the local headers.
      {"central directory: name length too large",
       with(nth(zip, central, 1) + 28, archive_test::le(0xFFFF, 2)),
       {all, ""}},
      {"central directory: offset wrong", with(end + 16, archive_test::le(5, 4)), {all, ""}},
      {"central directory: size too large", with(end + 12, archive_test::le(0xFFFF, 4)), {all, ""}},
      {"member count says fewer",
       with(end + 8, archive_test::le(2, 2) + archive_test::le(2, 2)),
       {all, ""}},
      {"member count says more",
       with(end + 8, archive_test::le(9, 2) + archive_test::le(9, 2)),
       {all, ""}},
      {"member count says none", with(end + 8, archive_test::le(0, 4)), {all, ""}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Outcome got = outcomeOf("T.ZIP", r.bytes);
    EXPECT_EQ(got.members, r.expected.members);
    EXPECT_EQ(got.screen, r.expected.screen);
  }
}

// --- single local headers written here, read one after the other ---

/// An extended-time extra field holding the modification time.
std::string utExtra(uint32_t unixTime) {
  // Length 5 is one flag byte plus a 4-byte time; extraTime takes the time only when bit 0 of the
  // flags is set.
  return archive_test::le(0x5455, 2) + archive_test::le(5, 2) + "\x01" +
         archive_test::le(unixTime, 4);
}

/// A ZIP64 extra field with the unpacked and the stored size.
std::string zip64Extra(uint64_t size, uint64_t stored) {
  using archive_test::le;
  // Two 64-bit sizes make the 16 bytes, each written low half first: 5000000000 becomes 705032704
  // and 1.
  return le(0x0001, 2) + le(16, 2) + le(static_cast<uint32_t>(size), 4) +
         le(static_cast<uint32_t>(size >> 32), 4) + le(static_cast<uint32_t>(stored), 4) +
         le(static_cast<uint32_t>(stored >> 32), 4);
}

TEST(ZipMembers, NamesBecomeDosNamesWithoutTheirPath) {
  struct Row {
    const char* what;
    std::string zip;
    std::vector<std::string> names;
  };
  // The literals are split after \x9F and the like because a following e, E or B is a hex digit
  // and would join the escape. In code page 437 the UTF-8 pairs C3 BC and C3 9F become the single
  // bytes 81 and E1. The control byte turns into an underscore, and the changed name gets ~1 like
  // a shortened one.
  Row rows[] = {
      {"an 8.3 name in lower case", zipLocal("readme.txt", "x"), {"README.TXT"}},
      {"the path inside the archive is dropped",
       zipLocal("DIR/SUB/FILE.TXT", "x") + zipLocal("DOS\\WIN.TXT", "y"),
       {"FILE.TXT", "WIN.TXT"}},
      {"directory entries are no members",
       zipLocal("DIR/", "") + zipLocal("DIR/A.B", "x"),
       {"A.B"}},
      {"one name in two directories",
       zipLocal("A/X.TXT", "1") + zipLocal("B/X.TXT", "2"),
       {"X.TXT", "X.TXT"}},
      {"long names get aliases",
       zipLocal("Meeting notes.text", "1") + zipLocal("Meeting minutes.text", "2"),
       {"MEETIN~2.TEX", "MEETIN~1.TEX"}},
      {"code page 437 bytes without the UTF-8 flag",
       zipLocal("M\x81LLER.TXT", "x"),
       {"M\x81LLER.TXT"}},
      {"UTF-8 with the flag",
       zipLocal("Gr\xC3\xBC\xC3\x9F"
                "e.txt",
                "x", kUtf8Flag),
       {"GR\x81\xE1"
        "E.TXT"}},
      {"UTF-8 without the flag, as zip on Unix writes it",
       zipLocal("Gr\xC3\xBC\xC3\x9F"
                "e.txt",
                "x"),
       {"GR\x81\xE1"
        "E.TXT"}},
      {"a control byte never reaches the catalogue",
       zipLocal("A\x01"
                "B.TXT",
                "x"),
       {"A_B~1.TXT"}},
      {"an empty name", zipLocal("", "x"), {"_~1"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // kCentralStart gives the walk over the local headers a place to end, which it must do without
    // a message.
    Outcome got = outcomeOf("T.ZIP", r.zip + kCentralStart);
    EXPECT_EQ(got.screen, "");
    EXPECT_EQ(got.members, r.names);
  }
}

TEST(ZipMembers, SizesAndTimes) {
  archive_test::CentralEuropeanTime cet;
  struct Row {
    const char* what;
    std::string zip;
    uint32_t size;
    uint16_t date, time;
  };
  // 0x12345678 splits into date 0x1234 and time 0x5678, which an extended time overrides. The year
  // 2030 is kept as 2030 - 1980 = 50. Unix time 100 lies in 1970, before DOS dates begin, and
  // comes out as 0x0021, 1980-01-01. The size 5000000000 does not fit 32 bits, so 0xFFFFFFFF
  // stays.
  Row rows[] = {
      {"the DOS fields as they stand", zipLocal("A", "abc", 0, 0x12345678), 3, 0x1234, 0x5678},
      // 2030-06-15 12:00:00 UTC is 14:00:00 summer time.
      {"an extended time, in local time", zipLocal("A", "abc", 0, 0x12345678, utExtra(1907755200)),
       3, (50 << 9) | (6 << 5) | 15, 14 << 11},
      {"an extended time before 1980", zipLocal("A", "abc", 0, 0x12345678, utExtra(100)), 3, 0x0021,
       0},
      {"an unpacked size beyond 32 bits",
       zipLocal("BIG", "abc", 0, 0x12345678, zip64Extra(5000000000ull, 3), 0xFFFFFFFFu, 8),
       0xFFFFFFFFu, 0x1234, 0x5678},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Scan s = archive_test::scanArchive("T.ZIP", r.zip + kCentralStart);
    EXPECT_EQ(s.screen, "");
    ASSERT_EQ(s.members.size(), 1u);
    EXPECT_EQ(s.members[0].size, r.size);
    EXPECT_EQ(s.members[0].date, r.date);
    EXPECT_EQ(s.members[0].time, r.time);
  }
}

}  // namespace

namespace {

std::vector<std::string> namesIn(const Scan& s) {
  std::vector<std::string> names;
  for (const Caught& m : s.members) names.push_back(m.name);
  return names;
}

TEST(ZipMembers, EachMemberKeepsItsOwnDosName) {
  if (!haveZip()) GTEST_SKIP() << "zip missing";
  fat_test::TempDir dir;
  // A DOS project tree: the same name in two folders, lower case as Unix
  // zip stores it, and one long name.
  const char* paths[] = {"BIT_STRE/WORKING/CLASS_D1.CPP", "BIT_STRE/SAVED/CLASS_D1.CPP",
                         "bit_stre/saved/class_d2.cpp", "bit_stre/Long name.cpp"};
  std::string list;
  for (const char* path : paths) {
    fat_test::run("mkdir -p \"$(dirname " + q(dir / path) + ")\"");
    fat_test::writeHostFile(dir / path, path);
    list += " " + q(path);
  }
  ASSERT_TRUE(fat_test::run("cd " + q(dir.path()) + " && zip -q -D T.ZIP" + list));
  ASSERT_EQ(zipinfoListing(dir / "T.ZIP").size(), 4u);
  Scan s = archive_test::scanArchive("T.ZIP", fat_test::readHostFile(dir / "T.ZIP"));
  EXPECT_EQ(s.screen, "");
  // Both CLASS_D1.CPP keep the plain name: neither a clash between folders nor lower case calls
  // for an alias, only the long name does.
  EXPECT_EQ(namesIn(s), (std::vector<std::string>{"CLASS_D1.CPP", "CLASS_D1.CPP", "CLASS_D2.CPP",
                                                  "LONGNA~1.CPP"}));
}

TEST(ZipMembers, EntriesThatAreNoFilesAreLeftOut) {
  using archive_test::zip::ZipEntry;
  // The Unix mode sits in the upper 16 bits of the external attributes. isRegularFile masks it
  // with 0170000: 040000, 0120000 and 010000 are left out, 0100000 is taken.
  constexpr uint32_t kUnixDir = 040755u << 16, kUnixLink = 0120777u << 16,
                     kUnixFifo = 010644u << 16, kUnixFile = 0100644u << 16;
  // The last two values are host and external attributes. 0x21 has neither bit 0x08 nor 0x10, so
  // READONLY.TXT stays. unix.txt carries 0x10, but for host 3 only the mode counts.
  const std::vector<ZipEntry> entries = {
      {"A.TXT", "a"},
      {"DOSDIR", "", 0, 0x10},                 // a directory by its attribute alone
      {"VOLUME", "", 0, 0x08},                 // PKZIP's -$: the disk's label
      {"READONLY.TXT", "r", 0, 0x21},          // attributes a file may have
      {"NTFS/", "", 10, 0x10},                 // a directory by its trailing slash
      {"UNIXDIR", "", 3, kUnixDir},            // a Unix directory without a slash
      {"link", "A.TXT", 3, kUnixLink},         // a symbolic link, its target as data
      {"fifo", "", 3, kUnixFifo},              // a named pipe
      {"unix.txt", "u", 3, kUnixFile | 0x10},  // the mode says file
      {"OS2.DAT", "o", 6, 0x20},
  };
  Scan s = archive_test::scanArchive("T.ZIP", archive_test::zip::zipArchive(entries));
  EXPECT_EQ(s.screen, "");
  EXPECT_EQ(namesIn(s), (std::vector<std::string>{"A.TXT", "READONLY.TXT", "UNIX.TXT", "OS2.DAT"}));
}

TEST(ZipMembers, LinksAndDirectoriesZipStoresAreLeftOut) {
  if (!haveZip()) GTEST_SKIP() << "zip missing";
  fat_test::TempDir dir;
  fat_test::run("mkdir -p " + q(dir / "docs/empty"));
  fat_test::writeHostFile(dir / "docs/read.me", "text");
  fat_test::run("ln -s read.me " + q(dir / "docs/link.me"));
  // -y stores the symbolic link as a link; without it zip would pack the file it points to as a
  // second regular member.
  ASSERT_TRUE(fat_test::run("cd " + q(dir.path()) + " && zip -q -r -y T.ZIP docs"));
  const std::string listing = fat_test::capture("zipinfo " + q(dir / "T.ZIP"));
  ASSERT_NE(listing.find("lrwx"), std::string::npos) << listing;  // zip stored the link
  Scan s = archive_test::scanArchive("T.ZIP", fat_test::readHostFile(dir / "T.ZIP"));
  EXPECT_EQ(s.screen, "");
  EXPECT_EQ(namesIn(s), std::vector<std::string>{"READ.ME"});
}

TEST(ZipMembers, AnArchiveWithBytesInFrontIsReadAsUnzipReadsIt) {
  if (!haveZip()) GTEST_SKIP() << "zip missing";
  fat_test::TempDir dir;
  for (const char* name : {"ONE.TXT", "TWO.TXT"}) fat_test::writeHostFile(dir / name, name);
  ASSERT_TRUE(fat_test::run("cd " + q(dir.path()) + " && zip -q -X T.ZIP ONE.TXT TWO.TXT"));
  const std::string zip = fat_test::readHostFile(dir / "T.ZIP");
  // 27 characters and 300 zero bytes put the archive at offset 327.
  const std::string prefix = "a loader stub, then padding" + std::string(300, '\0');
  fat_test::writeHostFile(dir / "SHIFTED.ZIP", prefix + zip);
  // zip -A counts the bytes in front into the offsets, as a self-extractor's
  // maker does.
  fat_test::writeHostFile(dir / "ADJUSTED.ZIP", prefix + zip);
  ASSERT_TRUE(fat_test::run("cd " + q(dir.path()) + " && zip -q -A ADJUSTED.ZIP"));
  // In SHIFTED.ZIP the offsets count from the archive's start, so findZipEnd gives a shift of 327;
  // in ADJUSTED.ZIP they count from the file's start and the shift is 0. Both place the first
  // local header at 327.
  for (const char* name : {"SHIFTED.ZIP", "ADJUSTED.ZIP"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(zipinfoListing(dir / name).size(), 2u) << "zipinfo reads it too";
    Scan s = archive_test::scanArchive(name, fat_test::readHostFile(dir / name));
    EXPECT_EQ(s.screen, "");
    EXPECT_TRUE(s.goesOn);
    EXPECT_EQ(namesIn(s), (std::vector<std::string>{"ONE.TXT", "TWO.TXT"}));
  }
  // A prefixed archive whose central directory is damaged: its local headers.
  std::string damaged = prefix + zip;
  // Changes the low byte of TWO.TXT's name length from 7 to 255, so its entry would run past the
  // end record and the directory walk fails. ONE.TXT's entry, read before that, gives 327 as the
  // start of the local headers.
  damaged[prefix.size() + nth(zip, "PK\x01\x02", 1) + 28] = '\xff';
  Scan d = archive_test::scanArchive("DAMAGED.ZIP", damaged);
  EXPECT_EQ(d.screen, "");
  EXPECT_EQ(namesIn(d), (std::vector<std::string>{"ONE.TXT", "TWO.TXT"}));
  // Bytes in front with no ZIP end record behind: no archive.
  Scan junk = archive_test::scanArchive("JUNK.ZIP", prefix + "PK\x03\x04 and no more");
  // A local signature behind other bytes does not make a ZIP archive; the file is refused as an
  // ARC file instead.
  EXPECT_EQ(junk.screen, "A:\\JUNK.ZIP is not a SEA .ARC file\n");
}

}  // namespace
