// The notes A takes for the companion index: long names as the disk has
// them, checksums of the files' bytes, the CRCs archive headers give, and
// each disk's source with the checksums of its image and its sectors (the
// same for one disk whatever its container). Without a companion index A
// takes none, and the catalogue it makes is the same either way.

#include "indexing/scan_notes.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "catalogue/catalogue_file.h"
#include "checksum/crc32.h"
#include "checksum/digest_text.h"
#include "host/host_directory_drive.h"
#include "indexing/add_disks.h"
#include "media/media_drive.h"
#include "program/program.h"
#include "support/archive_test_writers.h"
#include "support/disk_image_test_tools.h"
#include "support/host_media.h"
#include "support/test_platform.h"

namespace {

using disk_image_test::ShapeInfo;
using fat_test::q;
using fat_test::run;

companion::Sums sumsOf(const std::string& bytes) {
  return companion::Sums{checksum::Crc32::of(bytes.data(), bytes.size()),
                         checksum::Sha1::of(bytes.data(), bytes.size())};
}

/// The CRC-16 ARC and LHA keep (the polynomial 0xA001, reflected, from 0).
uint16_t crc16(const std::string& bytes) {
  // One byte 01h takes the register through A001h, F001h and D801h to C0C1h after eight steps;
  // empty input gives 0.
  uint16_t crc = 0;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

/// A catalogue made by A from one disk in drive A, and what it noted.
struct Indexed {
  std::string screen;
  std::string catalogue;  // the catalogue file's bytes
  catalogue::DiskNotes disk;
  // Tells a disk without notes from one whose notes are merely empty, since `disk` holds a default
  // value in both cases.
  bool diskNoted = false;
  /// Each file's notes by its path ("\\UTIL\\TOOL.COM", a member as
  /// "\\X.ZIP:MEMBER.TXT"); files without notes are left out.
  std::map<std::string, catalogue::FileNotes> files;
  // Counts the entries in the notes store itself, so it would also show notes that no file points
  // to, which `files` cannot.
  size_t notesKept = 0;
};

/// Runs A on drive `a` with a companion index kept (and file contents
/// read when `contents`), or with none.
Indexed indexDrive(std::shared_ptr<platform::Drive> a, bool keep, bool contents) {
  platform::TestPlatform os;
  os.attachDrive('A', std::move(a));
  program::Program p(os);
  p.cfg.extractArc = 1;
  catalogue::allocateCatalogue(p.cat, p.cfg.maxFiles, p.cfg.maxDisks, p.cfg.maxSubdirs);
  // The settings have to be in place before addDisks runs, because the notes are taken during the
  // scan.
  if (keep) {
    p.cat.notes.kept = true;
    p.cat.notes.settings.fillChecksums = contents;
  }
  // The keys are queued beforehand, as addDisks takes its answers from the scripted platform while
  // it runs.
  os.type(" x");
  indexing::addDisks(p);
  Indexed out;
  out.screen = os.takeScreen();
  out.catalogue = catalogue::encode(p.cat);
  const catalogue::Catalogue& cat = p.cat;
  if (cat.volumeCount() > 0) {
    // One disk is indexed per run, so volume 0 is the one to look at. A null result means that it
    // has no notes.
    if (const catalogue::DiskNotes* d = cat.notes.disk(cat.volume(0).notes)) {
      out.disk = *d;
      out.diskNoted = true;
    }
  }
  for (const catalogue::FileEntry& f : cat.files) {
    const catalogue::FileNotes* n = cat.notes.file(f.notes);
    if (!n) continue;
    auto nameOf = [](const catalogue::FileEntry& e) {
      return e.ext[0] ? std::string(e.name) + "." + e.ext : std::string(e.name);
    };
    // A member's `dir` is the index of its archive in the file list, not a subdirectory, so the
    // directory part of the path has to come from the archive's entry.
    const catalogue::FileEntry& placed = f.isArcMember() ? cat.file(f.dir) : f;
    // Index 0 is the root and adds nothing, as the separator comes with the name: TOOL.COM in
    // \UTIL gives \UTIL\TOOL.COM, and a file in the root gives \README.TXT.
    std::string path = placed.dir ? std::string(catalogue::dirPath(cat, placed.dir)) : "";
    path += "\\" + nameOf(placed);
    if (f.isArcMember()) path += ":" + nameOf(f);
    out.files[path] = *n;
  }
  out.notesKept = cat.notes.files.size();
  return out;
}

Indexed indexImage(const std::string& path, bool keep = true, bool contents = true) {
  std::shared_ptr<platform::Drive> a = media::openMediaDrive(platform::hostMedia(), path);
  EXPECT_TRUE(a) << path;
  return indexDrive(std::move(a), keep, contents);
}

class ScanNotesOfShapes : public ::testing::TestWithParam<ShapeInfo> {};

// Indexes the raw image first and holds its notes against the files on the host, then uses them as
// the measure for the same disk in another container. The container may change the source's path,
// kind, size and image checksum, but not the sectors, the file notes or the catalogue.
TEST_P(ScanNotesOfShapes, TheSectorsAreTheRawImagesWhateverTheContainer) {
  FAT_TEST_NEEDS_TOOLS();
  if (!disk_image_test::haveTool(GetParam().tool) || !disk_image_test::haveDsktrans()) {
    GTEST_SKIP() << GetParam().tool << " missing";
  }
  fat_test::TempDir tmp;
  const std::string raw = tmp / "raw.img";
  ASSERT_TRUE(disk_image_test::makePopulatedImage(tmp, raw));
  const std::string shaped = tmp / GetParam().file;
  ASSERT_TRUE(disk_image_test::makeShape(GetParam().shape, raw, shaped));
  const std::string rawBytes = fat_test::readHostFile(raw);

  const Indexed plain = indexImage(raw);
  ASSERT_TRUE(plain.diskNoted);
  EXPECT_EQ(plain.disk.sourcePath, raw);
  EXPECT_EQ(plain.disk.sourceKind, "raw image");
  EXPECT_EQ(plain.disk.sourceSize, rawBytes.size());
  EXPECT_EQ(plain.disk.image, sumsOf(rawBytes));
  // A raw image is nothing but its sectors, so both checksums cover the same bytes.
  EXPECT_EQ(plain.disk.sectors, plain.disk.image);
  EXPECT_EQ(plain.disk.sectorsSize, rawBytes.size());
  EXPECT_TRUE(plain.disk.indexedAt);
  EXPECT_EQ(plain.files.at("\\UTIL\\LONGFI~1.TXT").longName, "Long file name.txt");
  EXPECT_EQ(plain.files.at("\\README.TXT").content, sumsOf(fat_test::readHostFile(tmp / "readme")));
  EXPECT_EQ(plain.files.at("\\README.TXT").contentSize, 1500u);

  const Indexed got = indexImage(shaped);
  ASSERT_TRUE(got.diskNoted);
  EXPECT_EQ(got.disk.sectors, plain.disk.sectors);
  EXPECT_EQ(got.disk.sectorsSize, plain.disk.sectorsSize);
  // This relies on the order of the Shape enum: Zip and the values after it are packed files,
  // those before it converted images. A new shape has to be placed on the right side of Zip.
  const bool packed = GetParam().shape >= disk_image_test::Shape::Zip;
  if (packed) {
    // The image in a packed file is the raw image itself.
    EXPECT_EQ(got.disk.image, plain.disk.image);
    // rfind with position 0 tests for a prefix: the source path must start with the packed file's
    // own path and a slash.
    EXPECT_EQ(got.disk.sourcePath.rfind(shaped + "/", 0), 0u) << got.disk.sourcePath;
    EXPECT_EQ(got.disk.sourceKind, "raw image in a packed file");
  } else {
    const std::string file = fat_test::readHostFile(shaped);
    // For a converted image the image checksum and size are those of the container file as stored,
    // while the sector checksum above is that of the decoded disk.
    EXPECT_EQ(got.disk.image, sumsOf(file));
    EXPECT_EQ(got.disk.sourceSize, file.size());
    EXPECT_EQ(got.disk.sourcePath, shaped);
    // The words before " image" depend on the format, so only the ending common to them is looked
    // for.
    EXPECT_NE(got.disk.sourceKind.find(" image"), std::string::npos) << got.disk.sourceKind;
  }
  EXPECT_EQ(got.files, plain.files);
  // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both binary files on a failure.
  EXPECT_TRUE(got.catalogue == plain.catalogue) << "the catalogue files differ";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScanNotesOfShapes, ::testing::ValuesIn(disk_image_test::kShapes),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// Three runs over one image: no notes at all, names and sources only, and everything. Screen
// output is compared between the first and the last, the catalogue bytes across all three.
TEST(ScanNotes, WithoutACompanionIndexNothingIsNotedAndTheCatalogueIsTheSame) {
  FAT_TEST_NEEDS_TOOLS();
  fat_test::TempDir tmp;
  const std::string raw = tmp / "raw.img";
  ASSERT_TRUE(disk_image_test::makePopulatedImage(tmp, raw));
  const Indexed none = indexImage(raw, false, false);
  EXPECT_FALSE(none.diskNoted);
  EXPECT_EQ(none.notesKept, 0u);
  const Indexed names = indexImage(raw, true, false);
  EXPECT_TRUE(names.diskNoted);
  EXPECT_FALSE(names.disk.image);  // only names and sources: nothing more is read
  EXPECT_FALSE(names.disk.sectors);
  EXPECT_EQ(names.disk.sourceSize, fat_test::readHostFile(raw).size());
  // Exactly one file has something to note without its contents being read; the full run in the
  // test above has at least two. The assertion also guards the use of begin() on the next line.
  ASSERT_EQ(names.files.size(), 1u);
  EXPECT_FALSE(names.files.begin()->second.content);
  const Indexed all = indexImage(raw);
  EXPECT_EQ(none.screen, all.screen);
  EXPECT_TRUE(none.catalogue == all.catalogue) << "the catalogue files differ";
  EXPECT_TRUE(none.catalogue == names.catalogue) << "the catalogue files differ";
}

TEST(ScanNotes, AHostDirectoryGivesItsOwnNames) {
  fat_test::TempDir tmp;
  const std::string root = tmp / "disk";
  ASSERT_TRUE(run("mkdir -p " + q(root + "/Sub Dir")));
  // This file is not expected among the notes: the count of four below is made up of the other
  // files alone.
  fat_test::writeHostFile(root + "/.dravento-label", "HOSTDISK");
  fat_test::writeHostFile(root + "/COPYRIGHT.txt", "(c) 1987");
  fat_test::writeHostFile(root + "/readme.txt", "read me");
  fat_test::writeHostFile(root + "/Sub Dir/caf\xC3\xA9 notes.text", "");
  // FFh cannot occur in UTF-8. In code page 437 it is the no-break space, U+00A0, which UTF-8
  // writes as C2h A0h; that is the name looked for below.
  fat_test::writeHostFile(root + "/bad\xFFname", "x");
  const Indexed got =
      indexDrive(std::make_shared<host::HostDirectoryDrive>(root, true), true, true);
  ASSERT_TRUE(got.diskNoted);
  EXPECT_EQ(got.disk.sourcePath, root);
  EXPECT_EQ(got.disk.sourceKind, "directory");
  // A directory has no image to sum, even though file contents are read in this run.
  EXPECT_FALSE(got.disk.image);
  // Turns the notes round, from long name to catalogue path. Files without a long name would share
  // the key "-" and lower the count, so the size is checked before the lookups below, where
  // operator[] would add a missing name with an empty path.
  std::map<std::string, std::string> longNames;
  for (const auto& [path, notes] : got.files) longNames[notes.longName.value_or("-")] = path;
  ASSERT_EQ(longNames.size(), 4u);
  // Nine letters do not fit in eight, so the first six are kept and ~1 is added.
  EXPECT_EQ(longNames["COPYRIGHT.txt"], "\\COPYRI~1.TXT");
  EXPECT_EQ(longNames["readme.txt"], "\\README.TXT");
  // Spaces are dropped and the accented letter becomes 82h, its code page 437 byte. The name is
  // then cut to six characters plus ~1, and the extension to three.
  EXPECT_EQ(longNames["caf\xC3\xA9 notes.text"], "\\SUBDIR~1\\CAF\x82NO~1.TEX");
  // A name that is not UTF-8 is read as code page 437.
  EXPECT_TRUE(longNames.count("bad\xC2\xA0name"));
  EXPECT_EQ(got.files.at("\\COPYRI~1.TXT").content, sumsOf("(c) 1987"));
  // An empty file still has a checksum, that of no bytes, which differs from having none because
  // it was not read.
  EXPECT_EQ(got.files.at("\\SUBDIR~1\\CAF\x82NO~1.TEX").content, sumsOf(""));
  EXPECT_EQ(got.files.at("\\SUBDIR~1\\CAF\x82NO~1.TEX").contentSize, 0u);
}

// Puts the same two files into a ZIP, an ARJ and an LZH archive and adds a ready-made ARC file,
// then checks that each member keeps its stored name and the kind of CRC its format uses.
TEST(ScanNotes, ArchiveMembersKeepTheirStoredNamesAndTheCrcsOfTheirHeaders) {
  fat_test::TempDir tmp;
  const std::string root = tmp / "disk", work = tmp / "work";
  ASSERT_TRUE(run("mkdir -p " + q(root) + " " + q(work)));
  fat_test::writeHostFile(root + "/.dravento-label", "ARCHIVES");
  const std::string first = "the first member's bytes", second(3000, 'z');
  fat_test::writeHostFile(work + "/Long Member Name.txt", first);
  fat_test::writeHostFile(work + "/SECOND.DAT", second);
  const std::string members = q("Long Member Name.txt") + " SECOND.DAT";
  // An empty `tool` marks an archive that the test writes itself; the others need their program on
  // the host.
  struct Kind {
    const char* tool;
    const char* archive;
    std::string command;
    companion::MemberCrcKind crc;
  } kinds[] = {
      {"zip", "X.ZIP", "zip -q " + q(root + "/X.ZIP") + " " + members,
       companion::MemberCrcKind::Crc32},
      {"arj", "X.ARJ", "arj a -y " + q(root + "/X.ARJ") + " " + members + " >/dev/null",
       companion::MemberCrcKind::Crc32},
      {"", "X.LZH", "", companion::MemberCrcKind::Crc16},
  };
  // LZH headers of every level, as LHA writes them.
  std::vector<archive_test::lzh::LzhMember> lzh;
  for (int level = 0; level <= 3; ++level) {
    lzh.push_back({level, level == 0 ? "Long Member Name.txt" : "L" + std::to_string(level), first,
                   level >= 2 ? 600000000u : 0x12345678u});
  }
  // Together with the level 0 member this gives the LZH archive the two names that the common
  // checks below look up in every archive.
  lzh.push_back({1, "SECOND.DAT", second, 0x12345678u});
  fat_test::writeHostFile(root + "/X.LZH", archive_test::lzh::lzhArchive(lzh));
  // Holds only the archives that were really made, so a missing tool leaves out its format and not
  // the whole test. X.LZH needs no tool and is therefore always checked.
  std::vector<const Kind*> made;
  for (const Kind& k : kinds) {
    if (!*k.tool) {
      made.push_back(&k);
      continue;
    }
    if (!disk_image_test::haveTool(k.tool)) continue;
    // Run from inside the work directory, so that the archive stores bare names without a host
    // path.
    ASSERT_TRUE(run("cd " + q(work) + " && " + k.command)) << k.tool;
    made.push_back(&k);
  }
  // Without the variable the fixtures are looked for below the current directory, so the test must
  // then run from the source root.
  const char* source = std::getenv("DRAVENTO_SOURCE_DIR");
  const std::string fixtures = std::string(source ? source : ".") + "/tests/fixtures/arc/";
  ASSERT_TRUE(run("cp " + q(fixtures + "MIXED.ARC") + " " + q(root + "/MIXED.ARC")));
  // File contents are not read here, so the CRCs found below can only come from the archive
  // headers.
  const Indexed got =
      indexDrive(std::make_shared<host::HostDirectoryDrive>(root, true), true, false);
  // Gives the CRC of the unpacked bytes along with its kind, so a value of the right size but the
  // wrong kind does not compare equal.
  auto crcOf = [](companion::MemberCrcKind kind, const std::string& bytes) {
    return companion::MemberCrc{kind, kind == companion::MemberCrcKind::Crc32
                                          ? checksum::Crc32::of(bytes.data(), bytes.size())
                                          : crc16(bytes)};
  };
  for (const Kind* k : made) {
    const std::string at = std::string("\\") + k->archive + ":";
    // The spaces go and six letters stay: "Long Member Name.txt" becomes LONGME~1.TXT.
    const catalogue::FileNotes& one = got.files.at(at + "LONGME~1.TXT");
    EXPECT_EQ(one.longName, "Long Member Name.txt") << k->archive;
    EXPECT_EQ(one.memberCrc, crcOf(k->crc, first)) << k->archive;
    EXPECT_FALSE(one.content) << "members are not unpacked";
    EXPECT_EQ(got.files.at(at + "SECOND.DAT").longName, "SECOND.DAT") << k->archive;
    EXPECT_EQ(got.files.at(at + "SECOND.DAT").memberCrc, crcOf(k->crc, second)) << k->archive;
  }
  // Level 0 was covered above through LONGME~1.TXT, so only the members L1 to L3 are left.
  for (int level = 1; level <= 3; ++level) {
    const std::string name = "L" + std::to_string(level);
    EXPECT_EQ(got.files.at("\\X.LZH:" + name).memberCrc,
              crcOf(companion::MemberCrcKind::Crc16, first))
        << "level " << level;
  }
  // ARC headers keep a CRC-16 too: as nomarch lists it.
  std::istringstream listing(fat_test::readHostFile(fixtures + "MIXED.nomarch"));
  std::string line;
  size_t arcMembers = 0;
  while (std::getline(listing, line)) {
    std::istringstream fields(line);
    std::string name, crc, field;
    // The name is the first column and the CRC the last; the loop overwrites `crc` until the line
    // ends, whatever number of columns lies between.
    fields >> name;
    while (fields >> field) crc = field;
    const catalogue::FileNotes& n = got.files.at("\\MIXED.ARC:" + name);
    EXPECT_EQ(n.longName, name);
    // The listing gives the CRC in hexadecimal. The extra parentheses keep the macro from
    // splitting its argument at the commas inside the braces.
    EXPECT_EQ(n.memberCrc,
              (companion::MemberCrc{companion::MemberCrcKind::Crc16,
                                    static_cast<uint32_t>(std::stoul(crc, nullptr, 16))}))
        << name;
    ++arcMembers;
  }
  // Without this count an empty listing would pass, as the loop would then check nothing.
  EXPECT_EQ(arcMembers, 6u);
}

}  // namespace
