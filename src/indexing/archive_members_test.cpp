/*
 * Checks how a file met by the directory scan is given to the member walk of its kind: first the
 * extension and signature tests alone, then whole scans judged by the catalogue and the screen
 * text they leave. Small builders make an archive of each kind, and member names mostly tell which
 * archive they came from. Later tests cover the ways a scan ends early, and the comments carried
 * over when a disk is read again. Many checks go by index, because members stand behind their
 * archive in the file table and refer to it by its place there.
 */
#include "indexing/archive_members.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "indexing/add_disks.h"
#include "indexing/archive_kind.h"
#include "indexing/directory_scan.h"
#include "support/archive_test_tools.h"
#include "support/catalogue_builder.h"

namespace {

using archive_test::Caught;
using archive_test::Scan;
using archive_test::arc::arcMember;
using archive_test::arc::kArcEnd;
using archive_test::zip::kCentralStart;
using archive_test::zip::zipLocal;

std::string zipOf(const std::string& name, const std::string& data) {
  return zipLocal(name, data) + kCentralStart;
}
// Keeps the same signature as zipOf and arjOf, so that KindCase can point to any of the three.
std::string lzhOf(const std::string& name, const std::string& data) {
  return archive_test::lzh::lzhArchive({{1, name, data, 0x12345678}});
}
std::string arjOf(const std::string& name, const std::string& data) {
  return archive_test::arj::mainHeader() + archive_test::arj::member(name, data) +
         archive_test::arj::kEnd;
}
std::string arcOf(const std::string& name, const std::string& data) {
  return arcMember(name, data) + kArcEnd;
}

std::vector<std::string> namesOf(const Scan& s) {
  std::vector<std::string> names;
  for (const Caught& m : s.members) names.push_back(m.name);
  return names;
}

TEST(ArchiveKind, ExtensionsThatAreRead) {
  for (const char* ext : {"ARC", "ARK", "PAK", "ZIP", "LZH", "LHA", "LZS", "ARJ", "EXE", "COM"}) {
    EXPECT_TRUE(indexing::isArchiveExtension(ext)) << ext;
  }
  // The match is exact: lower case, a shortened ZI and a longer ZIPX are refused just like an
  // unknown extension.
  for (const char* ext : {"", "ZOO", "arc", "ZI", "ZIPX", "exe", "EX", "TXT"}) {
    EXPECT_FALSE(indexing::isArchiveExtension(ext)) << ext;
  }
}

// Several rows sit on the edge of a rule. The head that starts with 1Ah and goes on with "-lh0-"
// must come out as LZH, which holds because the method name is tested before the ARC mark.
// "\x20\x07-lh5" has six bytes, one short of kSignatureBytes, and "PK\x03" has three where the ZIP
// test needs four, so both are Unknown.
TEST(ArchiveKind, SignatureOfTheFirstBytes) {
  using indexing::ArchiveKind;
  struct Row {
    std::string head;
    ArchiveKind kind;
  };
  Row rows[] = {
      {"\x1a\x08", ArchiveKind::Arc},
      {std::string("\x1a"), ArchiveKind::Arc},
      {"PK\x03\x04", ArchiveKind::Zip},
      {"PK\x05\x06", ArchiveKind::Zip},
      {"PK\x07\x08", ArchiveKind::Zip},
      {"PK00PK\x03", ArchiveKind::Zip},
      {"PK\x01\x02", ArchiveKind::Unknown},
      {"PK\x03", ArchiveKind::Unknown},
      {"\x60\xea", ArchiveKind::Arj},
      {"\xea\x60", ArchiveKind::Unknown},
      {"\x20\x07-lh5-", ArchiveKind::Lzh},
      {"\x1a\x07-lh0-", ArchiveKind::Lzh},  // a header of 26 bytes
      {"\x20\x07-lz4-", ArchiveKind::Lzh},
      {"\x20\x07-lhd-", ArchiveKind::Lzh},
      {"\x20\x07-lh5", ArchiveKind::Unknown},
      {"\x20\x07-pm0-", ArchiveKind::Unknown},
      {"MZ\x90", ArchiveKind::Unknown},
      {"", ArchiveKind::Unknown},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(indexing::archiveKindOf(r.head), r.kind) << r.head;
  }
}

// Rows such as ZIP.ARC and ARC.LZH pair the extension of one kind with the bytes of another, and
// the bytes decide. The extension still decides whether a file is read at all: NOT.ZOO holds a ZIP
// member, yet nothing is catalogued from it. Junk under an archive extension ends in the ARC walk
// and its message, while a program without an archive stays silent.
TEST(ArchiveMembers, TheSignatureChoosesTheWalk) {
  struct Row {
    const char* file;
    std::string bytes;
    std::vector<std::string> members;
    std::string screen;
  };
  Row rows[] = {
      {"X.ZIP", zipOf("IN.ZIP", "z"), {"IN.ZIP"}, ""},
      {"X.LZH", lzhOf("IN.LZH", "l"), {"IN.LZH"}, ""},
      {"X.LHA", lzhOf("IN.LHA", "l"), {"IN.LHA"}, ""},
      {"X.ARJ", arjOf("IN.ARJ", "j"), {"IN.ARJ"}, ""},
      {"X.ARC", arcOf("IN.ARC", "a"), {"IN.ARC"}, ""},
      // PAK's own methods (crunched 10, distilled 11) are header types too.
      {"X.PAK",
       arcMember("CRUSH.DAT", "c", 10) + arcMember("DISTILL.DAT", "d", 11) + kArcEnd,
       {"CRUSH.DAT", "DISTILL.DAT"},
       ""},
      {"ZIP.ARC", zipOf("IN.ZIP", "z"), {"IN.ZIP"}, ""},
      {"ARJ.ZIP", arjOf("IN.ARJ", "j"), {"IN.ARJ"}, ""},
      {"LZH.ARJ", lzhOf("IN.LZH", "l"), {"IN.LZH"}, ""},
      {"ARC.LZH", arcOf("IN.ARC", "a"), {"IN.ARC"}, ""},
      {"JUNK.ZIP", "MZ an executable", {}, "A:\\JUNK.ZIP is not a SEA .ARC file\n"},
      {"JUNK.ARJ", "", {}, "A:\\JUNK.ARJ is not a SEA .ARC file\n"},
      {"JUNK.LZH", "\x20\x07-lh", {}, "A:\\JUNK.LZH is not a SEA .ARC file\n"},
      {"NOT.ZOO", zipOf("IN.ZIP", "z"), {}, ""},
      // LArc's archives are LZH archives of level 0 headers.
      {"X.LZS",
       archive_test::lzh::lzhArchive({{0, "IN.LZS", "l", 0x12345678, "", "-lz5-"},
                                      {0, "STORED.TXT", "s", 0x12345678, "", "-lz4-"}}),
       {"IN.LZS", "STORED.TXT"},
       ""},
      {"X.ARK", arcOf("IN.ARK", "a"), {"IN.ARK"}, ""},
      {"ZIP.ARK", zipOf("IN.ZIP", "z"), {"IN.ZIP"}, ""},
      {"JUNK.LZS", "junk", {}, "A:\\JUNK.LZS is not a SEA .ARC file\n"},
      // A program is searched for an archive behind its code, silently.
      {"SFX.EXE", archive_test::mz::exeProgram() + lzhOf("IN.LZH", "l"), {"IN.LZH"}, ""},
      {"PLAIN.EXE", archive_test::mz::exeProgram("code"), {}, ""},
      {"PLAIN.COM", archive_test::mz::comProgram("code"), {}, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    Scan s = archive_test::scanArchive(r.file, r.bytes);
    EXPECT_EQ(namesOf(s), r.members);
    EXPECT_EQ(s.screen, r.screen);
    // Expected for the junk rows too: a file that turns out to be no archive is reported, but the
    // directory's search carries on. A failed open is what stops it, as a later test shows.
    EXPECT_TRUE(s.goesOn);
  }
}

// extractArc is left as the fixture sets it, where the scans below set it to 1. The count of 3 is
// the archives themselves, so no member was added.
TEST(ArchiveMembers, ArchivesAreReadOnlyWhenAsked) {
  testing_support::ProgramFixture f;
  f.os.drive('A').addFile("\\X.ZIP", zipOf("IN.ZIP", "z"));
  f.os.drive('A').addFile("\\X.LZH", lzhOf("IN.LZH", "l"));
  f.os.drive('A').addFile("\\X.ARJ", arjOf("IN.ARJ", "j"));
  indexing::catalogueFiles(*f.p, "A:\\*.*");
  EXPECT_EQ(f.screen(), "");
  EXPECT_EQ(f.p->cat.fileCount(), 3);
}

/// A platform on which some files are no regular files (pipes, devices):
/// they are listed, but fileExists denies them; every open is recorded.
class SpecialFilePlatform : public platform::TestPlatform {
 public:
  std::set<std::string> special;
  // fileExists still admits these and just the open fails, which leads addArchiveMembers to its
  // "Unable to open" branch.
  std::set<std::string> unopenable;
  std::vector<std::string> opened;
  bool fileExists(const std::string& name) override {
    return !special.count(name) && TestPlatform::fileExists(name);
  }
  std::unique_ptr<platform::File> open(const std::string& name, platform::OpenMode m) override {
    // Recorded before the refusal below, so an attempt that fails is counted as an open too.
    opened.push_back(name);
    if (unopenable.count(name)) return nullptr;
    return TestPlatform::open(name, m);
  }
};

TEST(ArchiveMembers, AFileThatIsNoRegularFileIsNeverOpened) {
  SpecialFilePlatform os;
  program::Program p(os);
  // The program is built here directly on the special platform, so the test allocates the
  // catalogue itself, from the limits in cfg.
  catalogue::allocateCatalogue(p.cat, p.cfg.maxFiles, p.cfg.maxDisks, p.cfg.maxSubdirs);
  p.cfg.extractArc = 1;
  for (const char* name : {"PIPE.ZIP", "PIPE.LZH", "PIPE.ARJ", "PIPE.PAK"}) {
    // The bytes are those of a ZIP archive with a member, so reading one of these files would push
    // the count above 4.
    os.drive('A').addFile(std::string("\\") + name, zipOf("IN.ZIP", "z"));
    os.special.insert(std::string("A:\\") + name);
  }
  indexing::catalogueFiles(p, "A:\\*.*");
  EXPECT_EQ(os.takeScreen(),
            "A:\\PIPE.ZIP is not a SEA .ARC file\nA:\\PIPE.LZH is not a SEA .ARC file\n"
            "A:\\PIPE.ARJ is not a SEA .ARC file\nA:\\PIPE.PAK is not a SEA .ARC file\n");
  EXPECT_EQ(os.opened, std::vector<std::string>{});
  EXPECT_EQ(p.cat.fileCount(), 4);
}

// The archive's own entry is made before its members are tried, so LOCKED.ZIP stays in the
// catalogue. The Stop then ends the search before NEXT.TXT, which leaves a count of 1.
TEST(ArchiveMembers, AnArchiveThatCannotBeOpenedStopsTheDirectory) {
  SpecialFilePlatform os;
  program::Program p(os);
  catalogue::allocateCatalogue(p.cat, p.cfg.maxFiles, p.cfg.maxDisks, p.cfg.maxSubdirs);
  p.cfg.extractArc = 1;
  os.drive('A').addFile("\\LOCKED.ZIP", zipOf("IN.ZIP", "z"));
  os.drive('A').addFile("\\NEXT.TXT", "n");
  os.unopenable.insert("A:\\LOCKED.ZIP");
  indexing::catalogueFiles(p, "A:\\*.*");
  EXPECT_EQ(os.takeScreen(), "Unable to open A:\\LOCKED.ZIP\n");
  EXPECT_EQ(p.cat.fileCount(), 1);
}

// The function pointer also serves as the mark of the kind: threeOf compares it to choose how to
// build its archive.
struct KindCase {
  const char* file;
  std::string (*make)(const std::string& name, const std::string& data);
};

/// An archive of the kind with members A, B and C.
std::string threeOf(const KindCase& k) {
  if (k.make == zipOf) {
    return zipLocal("A", "1") + zipLocal("B", "2") + zipLocal("C", "3") + kCentralStart;
  }
  if (k.make == lzhOf) {
    return archive_test::lzh::lzhArchive(
        {{1, "A", "1", 0x12345678}, {1, "B", "2", 0x12345678}, {1, "C", "3", 0x12345678}});
  }
  using namespace archive_test::arj;
  // Whatever is neither zipOf nor lzhOf ends up here, so a further kind in kKinds needs its own
  // branch above or it would be tested with ARJ bytes.
  return mainHeader() + member("A", "1") + member("B", "2") + member("C", "3") + kEnd;
}

// These three kinds hand their walk to appendMembers; ARC goes through addArcMembers instead and
// is left out here.
const KindCase kKinds[] = {{"X.ZIP", zipOf}, {"X.LZH", lzhOf}, {"X.ARJ", arjOf}};

// With the archive, A and B in place the count is 3, and C would bring it to the limit of 4, so C
// is dropped. The single message and the final count show that Z.TXT did not get in either.
TEST(ArchiveMembers, FileLimitDropsTheMemberAndStopsTheDirectory) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.file);
    testing_support::ProgramFixture f;
    f.p->cfg.extractArc = 1;
    f.p->cfg.maxFiles = 4;  // keeps 3: the archive and two members
    f.os.drive('A').addFile(std::string("\\") + k.file, threeOf(k));
    f.os.drive('A').addFile("\\Z.TXT", "z");
    indexing::catalogueFiles(*f.p, "A:\\*.*");
    EXPECT_EQ(f.screen(), "\aReached limit of 4 files\n");
    ASSERT_EQ(f.p->cat.fileCount(), 3);
    EXPECT_STREQ(f.p->cat.file(1).name, "A");
    EXPECT_STREQ(f.p->cat.file(2).name, "B");
  }
}

// Unlike the file limit, low memory does not cost the member at hand: A is kept, then the walk
// stops before B. The count of 2 is the blank entry plus A.
TEST(ArchiveMembers, LowMemoryKeepsTheMemberAndStopsTheDirectory) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.file);
    testing_support::ProgramFixture f;
    f.p->cfg.extractArc = 1;
    f.os.drive('A').addFile(std::string("\\") + k.file, threeOf(k));
    // The direct call skips the scan that would have catalogued the archive, so a blank entry
    // takes its place. addArchiveMembers uses fileCount() - 1 as the archive's index, here 0; with
    // an empty catalogue that would wrap to 65535.
    testing_support::addBlankFiles(f.p->cat, 1);
    f.os.memory = 2047;
    EXPECT_EQ(indexing::addArchiveMembers(*f.p, "A:\\*.*", k.file), indexing::ScanStep::Stop);
    EXPECT_EQ(f.screen(), "\aAlmost out of memory, directory partially processed\n");
    ASSERT_EQ(f.p->cat.fileCount(), 2);
    EXPECT_STREQ(f.p->cat.file(1).name, "A");
  }
}

TEST(ArchiveMembers, MembersFollowTheirArchiveInItsDirectory) {
  testing_support::ProgramFixture f;
  f.p->cfg.extractArc = 1;
  testing_support::addBlankVolumes(f.p->cat, 2);  // the disk being added is the third
  auto& a = f.os.drive('A');
  a.addFile("\\FIRST.TXT", "1");
  a.addFile("\\SUB\\PACK.ZIP", zipLocal("IN.C", "q") + zipLocal("OUT.H", "rr") + kCentralStart);
  a.addFile("\\SUB\\TOOLS.ARJ", arjOf("UTIL.EXE", "u"));
  a.addFile("\\SUB\\LAST.TXT", "22");
  indexing::scanDirectoryTree(*f.p, "A:\\");
  const auto& cat = f.p->cat;
  std::vector<std::string> order;
  for (uint16_t i = 0; i < cat.fileCount(); ++i)
    order.push_back(archive_test::fullName(cat.file(i)));
  // The indexes used below follow from this order: PACK.ZIP is 1 with its members at 2 and 3,
  // TOOLS.ARJ is 4 with its member at 5, and LAST.TXT is 6.
  EXPECT_EQ(order, (std::vector<std::string>{"FIRST.TXT", "PACK.ZIP", "IN.C", "OUT.H", "TOOLS.ARJ",
                                             "UTIL.EXE", "LAST.TXT"}));
  EXPECT_EQ(cat.file(1).dir, 1);  // the subdirectory
  for (uint16_t i : {uint16_t{2}, uint16_t{3}}) {
    // Two blank volumes hold the numbers 0 and 1, so the scanned disk is 2, and a member has
    // ARC_MEMBER set on top of that number.
    EXPECT_EQ(cat.file(i).volume, 2 | catalogue::ARC_MEMBER);
    EXPECT_EQ(cat.file(i).dir, 1);  // PACK.ZIP's index in the file table
  }
  // The dir of a plain file names a directory, that of a member names its archive's entry. For
  // PACK.ZIP both happen to be 1, so this 4 is the check that tells the two meanings apart.
  EXPECT_EQ(cat.file(5).dir, 4);  // TOOLS.ARJ's
  // The first plain file after the members has the bare volume number again, without the member
  // flag.
  EXPECT_EQ(cat.file(6).volume, 2);
}

// Finds the first member called `name`, at index `from` or later, whose archive is called
// `archive`; null when there is none.
const catalogue::FileEntry* member(const catalogue::Catalogue& cat, uint16_t from,
                                   const char* archive, const char* name) {
  for (uint16_t i = from; i < cat.fileCount(); ++i) {
    const catalogue::FileEntry& e = cat.file(i);
    // The member test has to come before dir is followed, since for a plain file dir is no index
    // into the file table.
    if (!e.isArcMember() || archive_test::fullName(e) != name) continue;
    if (archive_test::fullName(cat.file(e.dir)) == archive) return &e;
  }
  return nullptr;
}

// Reads one disk twice under the same label, with notes attached in between, and checks which of
// them reach the entries of the second reading.
TEST(ArchiveMembers, ReplacingADiskCarriesCommentsToMembersOfEveryKind) {
  testing_support::ProgramFixture f;
  f.p->cfg.extractArc = 1;
  auto& a = f.os.drive('A');
  a.label = "WORK       ";
  a.addFile("\\DOCS.ZIP", zipLocal("notes/Meeting notes.text", "n") + kCentralStart);
  a.addFile("\\TOOLS.ARJ", arjOf("UTIL.EXE", "u"));
  a.addFile("\\OLD.LZH", lzhOf("README", "r"));
  // 0x1234 and 0x5678 are the two halves of the 0x12345678 that the ZIP member LOOSE.TXT is given
  // later. With the same five bytes of data, size and date then agree between the loose file and
  // the member.
  a.addFile("\\LOOSE.TXT", "12345", 0x1234, 0x5678);
  f.os.type(" x");
  indexing::addDisks(*f.p);
  catalogue::Catalogue& cat = f.p->cat;
  // The member's path is dropped and its long name shortened to fit 8 and 3 characters: "Meeting
  // notes.text" is catalogued as MEETIN~1.TEX. The cast is sound because the entry belongs to
  // `cat`, which is not const here.
  const_cast<catalogue::FileEntry*>(member(cat, 0, "DOCS.ZIP", "MEETIN~1.TEX"))->comment =
      cat.addText("minutes");
  const_cast<catalogue::FileEntry*>(member(cat, 0, "TOOLS.ARJ", "UTIL.EXE"))->category =
      cat.addText("Utilities");
  const_cast<catalogue::FileEntry*>(member(cat, 0, "OLD.LZH", "README"))->comment =
      cat.addText("read me");
  // member() passes over plain files, so LOOSE.TXT has to be looked for by name alone.
  for (uint16_t i = 0; i < cat.fileCount(); ++i) {
    if (archive_test::fullName(cat.file(i)) == "LOOSE.TXT")
      cat.file(i).comment = cat.addText("loose");
  }

  // The second reading: the ZIP member keeps its alias, UTIL.EXE has moved
  // from the ARJ archive into the LZH one (another archive: nothing carried),
  // and LOOSE.TXT now lives in the ZIP archive with its size and date.
  a.removeFile("\\TOOLS.ARJ");
  a.removeFile("\\OLD.LZH");
  a.removeFile("\\LOOSE.TXT");
  a.removeFile("\\DOCS.ZIP");
  a.addFile("\\DOCS.ZIP", zipLocal("notes/Meeting notes.text", "n") +
                              zipLocal("LOOSE.TXT", "12345", 0, 0x12345678) + kCentralStart);
  a.addFile("\\OLD.LZH", archive_test::lzh::lzhArchive(
                             {{1, "README", "r", 0x12345678}, {1, "UTIL.EXE", "u", 0x12345678}}));
  f.os.type(" yx");
  indexing::addDisks(*f.p);

  // One volume after two readings shows that the second replaced the first and was not added
  // beside it.
  ASSERT_EQ(cat.volumeCount(), 1);
  // Entries are looked up afresh after the second reading, as the places of the first one need not
  // hold any more.
  const catalogue::FileEntry* notes = member(cat, 0, "DOCS.ZIP", "MEETIN~1.TEX");
  ASSERT_TRUE(notes);
  EXPECT_EQ(cat.text(notes->comment), "minutes");
  const catalogue::FileEntry* loose = member(cat, 0, "DOCS.ZIP", "LOOSE.TXT");
  ASSERT_TRUE(loose);
  // Here a note crosses from a plain file to a member of an archive, which the matching name, size
  // and date allow.
  EXPECT_EQ(cat.text(loose->comment), "loose");
  const catalogue::FileEntry* readme = member(cat, 0, "OLD.LZH", "README");
  ASSERT_TRUE(readme);
  EXPECT_EQ(cat.text(readme->comment), "read me");
  const catalogue::FileEntry* util = member(cat, 0, "OLD.LZH", "UTIL.EXE");
  ASSERT_TRUE(util);
  // A note does not cross from one archive to another, even for a member of the same name and
  // data. README above kept its comment because its archive is still called OLD.LZH.
  EXPECT_FALSE(util->category);
}

}  // namespace
