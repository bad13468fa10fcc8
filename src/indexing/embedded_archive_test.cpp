#include "indexing/embedded_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/archive_test_tools.h"

namespace {

using archive_test::Caught;
using archive_test::Scan;
using fat_test::q;
using namespace archive_test;

std::vector<std::string> namesOf(const Scan& s) {
  std::vector<std::string> names;
  for (const Caught& m : s.members) names.push_back(m.name);
  return names;
}

bool haveTools() { return fat_test::run("command -v zip && command -v unzip && command -v arj"); }

/// ONE.TXT and TWO.TXT packed by `command` ("zip -q -X T.ZIP", "arj a
/// T.ARJ") into `archive`; its bytes.
std::string packed(const fat_test::TempDir& dir, const std::string& command,
                   const std::string& archive) {
  fat_test::writeHostFile(dir / "ONE.TXT", "one");
  fat_test::writeHostFile(dir / "TWO.TXT", "two, longer");
  EXPECT_TRUE(fat_test::run("cd " + q(dir.path()) + " && " + command + " ONE.TXT TWO.TXT" +
                            " >/dev/null 2>&1"));
  return fat_test::readHostFile(dir / archive);
}

const std::vector<std::string> kBoth = {"ONE.TXT", "TWO.TXT"};

TEST(EmbeddedArchive, AProgramCarryingAnArchiveIsWalkedLikeIt) {
  if (!haveTools()) GTEST_SKIP() << "zip, unzip or arj missing";
  fat_test::TempDir dir;
  const std::string zip = packed(dir, "zip -q -X T.ZIP", "T.ZIP");
  const std::string arj = packed(dir, "arj a T.ARJ", "T.ARJ");
  const std::string lzh1 = lzh::lzhArchive(
      {{1, "ONE.TXT", "one", 0x12345678}, {1, "TWO.TXT", "two, longer", 0x12345678}});
  const std::string lzh0 = lzh::lzhArchive({{0, "ONE.TXT", "one", 0x12345678, "", "-lh0-"},
                                            {0, "TWO.TXT", "two", 0x12345678, "", "-lh0-"}});
  const std::string exe = mz::exeProgram(), com = mz::comProgram();
  // PKSFX as ZIP2EXE writes it: the offsets count the program in.
  fat_test::writeHostFile(dir / "ADJUSTED.EXE", exe + zip);
  ASSERT_TRUE(fat_test::run("cd " + q(dir.path()) + " && zip -q -A ADJUSTED.EXE"));
  struct Row {
    const char* name;
    std::string bytes;
    const char* listing;  // the archiver that reads the same program, if any
  };
  const Row rows[] = {
      {"PKSFX.EXE", exe + zip, "unzip -l"},
      {"ADJUSTED.EXE", fat_test::readHostFile(dir / "ADJUSTED.EXE"), "unzip -l"},
      {"ARJSFX.EXE", exe + arj, "arj l"},
      {"ARJSFX.COM", com + arj, "arj l"},
      {"LHASFX.EXE", exe + lzh1, nullptr},
      {"LHARC.COM", com + lzh0, nullptr},
      // Padding between the program and its archive.
      {"PADDED.EXE", exe + std::string(600, '\0') + lzh1, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.listing) {
      fat_test::writeHostFile(dir / r.name, r.bytes);
      const std::string listed = fat_test::capture(std::string(r.listing) + " " + q(dir / r.name));
      EXPECT_NE(listed.find("TWO.TXT"), std::string::npos) << listed;
    }
    Scan s = archive_test::scanArchive(r.name, r.bytes);
    EXPECT_EQ(s.screen, "");
    EXPECT_TRUE(s.goesOn);
    EXPECT_EQ(namesOf(s), kBoth);
  }
}

TEST(EmbeddedArchive, TheProgramIsCataloguedFirstAndOnlyWhenAsked) {
  const std::string sfx = mz::exeProgram() + lzh::lzhArchive({{1, "IN.TXT", "in", 0x12345678}});
  for (int extract : {0, 1}) {
    testing_support::ProgramFixture f;
    f.p->cfg.extractArc = static_cast<uint16_t>(extract);
    f.os.drive('A').addFile("\\SETUP.EXE", sfx);
    indexing::catalogueFiles(*f.p, "A:\\*.*");
    const catalogue::Catalogue& cat = f.p->cat;
    ASSERT_EQ(cat.fileCount(), extract ? 2 : 1);
    EXPECT_EQ(archive_test::fullName(cat.file(0)), "SETUP.EXE");
    EXPECT_EQ(cat.file(0).size, sfx.size());
    EXPECT_FALSE(cat.file(0).isArcMember());
    if (extract) {
      EXPECT_EQ(archive_test::fullName(cat.file(1)), "IN.TXT");
    }
  }
}

TEST(EmbeddedArchive, OrdinaryAndDamagedProgramsCarryNoArchive) {
  // What an archiver's own program holds: method names, header marks and
  // an end record's signature among its code and data.
  std::string decoys = std::string("\x20\x07-lh5-\x00\x00-lh0-\x00-lz5-", 20) + "PK\x05\x06" +
                       std::string(18, '\0') + "\x60\xea\x10\x00" + std::string(40, 'x');
  // An LZH header whose byte sum is right, and what follows is no archive.
  std::string lone = lzh::lzhMember({0, "FAKE.TXT", "fake", 0x12345678});
  std::string lzh =
      lzh::lzhArchive({{1, "ONE.TXT", "one", 0x12345678}, {1, "TWO.TXT", "two", 0x12345678}});
  std::string arj = arj::mainHeader() + arj::member("ONE.TXT", "one") + arj::kEnd;
  std::string zip = zip::zipArchive({{"ONE.TXT", "one"}, {"TWO.TXT", "two"}});
  std::string brokenLzh = lzh;
  brokenLzh[lzh::lzhMember({1, "ONE.TXT", "one", 0x12345678}).size() + 1] ^= 1;  // TWO's sum
  std::string brokenArj = arj;
  brokenArj[10] ^= 1;  // the main header's CRC fails
  std::string brokenZip = zip;
  brokenZip[zip.find("PK\x01\x02") + 1] = 'X';
  std::string notMain = arj::header(arj::basicBytes(arj::basicOf("ONE.TXT", 0))) + arj::kEnd;
  std::string marks;
  for (size_t i = 0; i <= indexing::kMostCandidates; ++i) marks += "\x60\xea";
  const std::string exe = mz::exeProgram(decoys);
  struct Row {
    const char* what;
    std::string bytes;
  };
  const Row rows[] = {
      {"a program with the marks in its data", exe},
      {"a lone header in its data", mz::exeProgram(decoys + lone + "more code")},
      {"a .COM program", mz::comProgram(decoys)},
      {"an LZH archive with a damaged header", exe + brokenLzh},
      {"an LZH archive cut short", exe + lzh.substr(0, lzh.size() - 3)},
      {"an ARJ archive with a damaged main header", exe + brokenArj},
      {"an ARJ member header that is no main header", exe + notMain},
      {"a ZIP archive with a damaged central directory", exe + brokenZip},
      {"a ZIP archive with bytes after its end record", exe + zip + "tail"},
      // The search for LZH and ARJ archives ends 64 KiB behind the image.
      {"an archive far behind the image", exe + std::string(70000, '\xf6') + lzh},
      // Header marks are tried at only so many places.
      {"a program made of header marks", mz::exeProgram(marks) + arj},
      {"no bytes at all", ""},
      {"a broken header", "MZ\xff\xff\xff\xff"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Scan s = archive_test::scanArchive("PROGRAM.EXE", r.bytes);
    EXPECT_EQ(s.screen, "");
    EXPECT_TRUE(s.goesOn);
    EXPECT_EQ(namesOf(s), std::vector<std::string>{});
  }
}

TEST(EmbeddedArchive, TheArchiveThatStartsFirstIsTheOne) {
  // An LHA self-extractor holding a ZIP archive as a stored member: the ZIP
  // end record closes the file but the LZH archive starts first.
  std::string inner = zip::zipArchive({{"IN.TXT", "in"}});
  std::string outer = lzh::lzhArchive({{1, "INNER.ZIP", inner, 0x12345678}});
  outer.pop_back();  // without its end mark the ZIP record ends the file
  indexing::MemoryBytes bytes(mz::exeProgram() + outer);
  std::optional<indexing::EmbeddedArchive> found = indexing::findEmbeddedArchive(bytes, 100);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->kind, indexing::ArchiveKind::Lzh);
  EXPECT_EQ(found->start, mz::exeProgram().size());
  ASSERT_EQ(found->walk.members.size(), 1u);
  EXPECT_EQ(found->walk.members[0].name, "INNER.ZIP");
}

}  // namespace
