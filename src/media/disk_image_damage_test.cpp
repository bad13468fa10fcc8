// Damaged and hostile image files: each shape cut short, images whose
// headers claim more sectors than they hold, sectors missing from the
// image, packed files shaped like zip bombs or holding no image. None may
// crash or hang the program; each must say what is wrong with it.

#include <gtest/gtest.h>

#include <functional>

#include "media/media_drive.h"
#include "support/disk_image_test_tools.h"
#include "support/host_media.h"

namespace media {
namespace {

using disk_image_test::Shape;
using fat_test::q;
using fat_test::run;

/// What a drive makes of its disk: whether it reads one, the names in its
/// root, and the notes it gives.
struct Outcome {
  bool mounted = false;
  std::vector<std::string> root;
  std::vector<std::string> problems;
};

// Mounts the disk, lists its root and then reads the files there to their end, so that damage in
// the data is met as well as damage in the file system. The notes are taken last, when mounting,
// listing and reading have all had their chance to add some.
Outcome readDrive(const std::string& path) {
  Outcome o;
  std::unique_ptr<platform::Drive> d = openMediaDrive(platform::hostMedia(), path);
  // Without a drive the outcome stays empty, so a test that expects a problem fails here rather
  // than passing unnoticed.
  if (!d) return o;
  platform::DiskSpace space;
  o.mounted = d->diskSpace(space);
  if (auto s =
          d->findFirst("\\*.*", platform::kHidden | platform::kSystem | platform::kDirectory)) {
    platform::FoundEntry e;
    while (s->next(e)) o.root.emplace_back(e.name);
  }
  for (const std::string& name : o.root) {
    // A name that does not open is passed over; only the notes tell of it.
    if (auto f = d->open("\\" + name, platform::OpenMode::Read)) {
      char buf[4096];
      // A negative result ends the loop just as the end of the file does, so a failing read cannot
      // keep it going.
      while (f->read(buf, sizeof buf) > 0) {
      }
    }
  }
  o.problems = d->takeProblems();
  return o;
}

bool mentions(const std::vector<std::string>& problems, const std::string& text) {
  for (const std::string& p : problems) {
    if (p.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// Gives each test a folder of its own with one populated raw image, from which shaped() makes the
// other formats. Where the needed tools are missing the test is skipped, not failed.
class DiskImageDamage : public ::testing::Test {
 protected:
  void SetUp() override {
    FAT_TEST_NEEDS_TOOLS();
    if (!disk_image_test::haveDsktrans()) GTEST_SKIP() << "dsktrans missing";
    raw = tmp / "raw.img";
    ASSERT_TRUE(disk_image_test::makePopulatedImage(tmp, raw));
  }
  /// The raw image in `shape`, as a file of the folder.
  std::string shaped(Shape shape, const std::string& name) {
    std::string out = tmp / name;
    // An ASSERT would not compile here, since it returns without a value; on failure the test goes
    // on with the path and is marked failed.
    EXPECT_TRUE(disk_image_test::makeShape(shape, raw, out)) << name;
    return out;
  }
  fat_test::TempDir tmp;
  std::string raw;
};

// Whether a cut image still mounts is left open, since half a disk may hold its whole file system;
// the rule tested is that a cut never goes without a note.
TEST_F(DiskImageDamage, EveryShapeCutShortIsReportedNotFatal) {
  for (const auto& info : disk_image_test::kShapes) {
    // A missing tool drops only its own shape, and the others are still tested.
    if (!disk_image_test::haveTool(info.tool)) continue;
    for (double keep : {0.5, 0.02}) {
      SCOPED_TRACE(std::string(info.name) + " cut to " + std::to_string(keep));
      std::string file = shaped(info.shape, info.file);
      std::vector<uint8_t> bytes = disk_image_test::readBytes(file);
      // At least 40 bytes are kept: a file of 1000 bytes cut to 0.02 would come down to 20, and is
      // left at 40 instead.
      bytes.resize(
          std::max<size_t>(static_cast<size_t>(static_cast<double>(bytes.size()) * keep), 40));
      disk_image_test::writeBytes(file, bytes);
      Outcome o = readDrive(file);
      EXPECT_FALSE(o.problems.empty()) << "mounted " << o.mounted;
      // The next round makes the same shape under the same name, so the cut file is cleared away
      // first.
      std::filesystem::remove(file);
    }
  }
}

// Each case makes a good image, changes a few header bytes in place and leaves the length as it
// was, so the header and the data behind it disagree.
TEST_F(DiskImageDamage, HeadersThatClaimMoreSectorsThanTheImageHolds) {
  struct Case {
    const char* name;
    Shape shape;
    const char* file;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const Case cases[] = {
      // The first track says 19 sectors and holds 18.
      {"ImageDisk track", Shape::ImageDisk, "a.imd",
       [](std::vector<uint8_t>& f) { f[disk_image_test::imdLayout(f).tracks[0] + 3] = 19; }},
      // Every track says 255 sectors.
      {"ImageDisk all tracks", Shape::ImageDisk, "b.imd",
       [](std::vector<uint8_t>& f) {
         for (size_t at : disk_image_test::imdLayout(f).tracks) f[at + 3] = 255;
       }},
      // The header says 36 sectors a track (and keeps its checksum).
      {"CopyQM header", Shape::CopyQM, "c.cqm",
       [](std::vector<uint8_t>& f) {
         f[0x10] = 36;
         // The byte at 0x84 brings the sum of the header's 0x85 bytes to 0 modulo 256. If the
         // bytes before it add up to 0x30, it becomes 0xD0.
         uint8_t sum = 0;
         for (size_t i = 0; i < 0x84; ++i) sum = static_cast<uint8_t>(sum + f[i]);
         f[0x84] = static_cast<uint8_t>(-sum);
       }},
      // The first track header says 200 sectors (its CRC left wrong).
      {"TeleDisk track", Shape::TeleDisk, "d.td0",
       [](std::vector<uint8_t>& f) {
         // The first track header follows the 12 byte file header, or the comment block when the
         // top bit of byte 7 is set. That block has 10 bytes of its own and then its text, whose
         // length is at 14 and 15, low byte first: with 44 and 1 there, the text has 300 bytes and
         // the track starts at 322.
         size_t at = 12;
         if (f[7] & 0x80) at += 10 + f[14] + 256 * f[15];
         f[at] = 200;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = shaped(c.shape, c.file);
    std::vector<uint8_t> bytes = disk_image_test::readBytes(file);
    c.damage(bytes);
    disk_image_test::writeBytes(file, bytes);
    Outcome o = readDrive(file);
    EXPECT_FALSE(o.problems.empty()) << "mounted " << o.mounted << "\n" << joined(o.root);
  }
}

// With 18 sectors a track, sector 19 is one whole track and one sector in, which gives head 1 and,
// counting from 1, sector 2. The same hole is made in two formats, and both must name it in the
// same words.
TEST_F(DiskImageDamage, MissingSectorIsNamedAndTheRestIsRead) {
  // DOS sector 19 is the first of the root directory: cylinder 0, head 1,
  // sector 2 of a 1.44M disk.
  std::string imd = shaped(Shape::ImageDisk, "hole.imd");
  std::vector<uint8_t> bytes = disk_image_test::readBytes(imd);
  disk_image_test::ImdLayout layout = disk_image_test::imdLayout(bytes);
  ASSERT_GT(layout.sectors.size(), 20u);
  size_t at = layout.sectors[19];
  size_t next = layout.sectors[20];
  bytes[at] = 0;  // "sector data unavailable"
  // A sector of type 0 has no data after its type byte. Were the old data left in place, the
  // reader would take it for the types of the sectors that follow.
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at + 1),
              bytes.begin() + static_cast<std::ptrdiff_t>(next));
  disk_image_test::writeBytes(imd, bytes);
  std::string apri = tmp / "hole.dsk";
  disk_image_test::writeApriDisk(raw, apri, {19});

  for (const std::string& file : {imd, apri}) {
    SCOPED_TRACE(file);
    Outcome o = readDrive(file);
    // Sectors 0 to 18, the boot sector and both FATs, are whole, so the disk still mounts.
    EXPECT_TRUE(o.mounted);
    EXPECT_TRUE(mentions(o.problems, "cylinder 0, head 1, sector 2 is missing from the image"))
        << joined(o.problems);
    // The first sector of the root held its first 16 entries: all of them.
    EXPECT_TRUE(o.root.empty()) << joined(o.root);
  }
  // A missing sector of a file's data: the file is read, with zeros there.
  std::string late = tmp / "late.dsk";
  // Sector 2000 lies far behind the 33 sectors of the boot sector, FATs and root directory, so the
  // listing stays complete.
  disk_image_test::writeApriDisk(raw, late, {2000});
  Outcome o = readDrive(late);
  EXPECT_TRUE(o.mounted);
  EXPECT_GT(o.root.size(), 5u);
  EXPECT_TRUE(mentions(o.problems, "is missing from the image")) << joined(o.problems);
}

TEST_F(DiskImageDamage, PackedFilesThatWouldUnpackTooFarAreRefused) {
  if (!run("command -v python3")) GTEST_SKIP() << "python3 missing";
  struct Case {
    const char* name;
    const char* file;
    const char* python;  // writes the file named by sys.argv[1]
    const char* expected;
  };
  // The lying zip has 1474560 written over its unpacked size in both the local header, at 22, and
  // the central directory entry, at 24, while its data still unpack to 32 MB. Its expected message
  // is therefore about the content and not about the size.
  const Case cases[] = {
      {"zip bomb", "bomb.zip",
       "import zipfile,sys\n"
       "z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
       "z.writestr('disk.img', bytes(64*1024*1024))\n",
       "the packed file is refused: its image disk.img would unpack to more than 3 MB"},
      {"zip bomb with a lying size", "liar.zip",
       "import zipfile,sys,struct\n"
       "z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
       "z.writestr('disk.img', bytes(32*1024*1024)); z.close()\n"
       "b=bytearray(open(sys.argv[1],'rb').read())\n"
       "struct.pack_into('<I',b,22,1474560)\n"
       "c=b.rfind(b'PK\\x01\\x02'); struct.pack_into('<I',b,c+24,1474560)\n"
       "open(sys.argv[1],'wb').write(b)\n",
       "no FAT file system"},
      {"gzip bomb", "bomb.img.gz",
       "import gzip,sys\n"
       "open(sys.argv[1],'wb').write(gzip.compress(b'\\xf6' * (64*1024*1024)))\n",
       "would unpack to more than 3 MB"},
      {"a thousand and one images", "many.zip",
       "import zipfile,sys\n"
       "z=zipfile.ZipFile(sys.argv[1],'w')\n"
       "[z.writestr('d%04d.img' % i, b'x') for i in range(1001)]\n",
       "the packed file is refused: it holds more than 1000 disk images"},
      {"no image", "notes.zip",
       "import zipfile,sys\n"
       "z=zipfile.ZipFile(sys.argv[1],'w')\n"
       "z.writestr('README.TXT', 'only words'); z.writestr('DISKS/', '')\n",
       "the packed file holds no disk image"},
      {"not packed at all", "fake.zip",
       "import sys\nopen(sys.argv[1],'wb').write(b'PK\\x03\\x04' + bytes(100))\n",
       "the packed file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = tmp / c.file;
    // The script is written anew for each case and gets the target path as its argument, quoted
    // for the shell.
    fat_test::writeHostFile(tmp / "make.py", c.python);
    ASSERT_TRUE(run("python3 " + q(tmp / "make.py") + " " + q(file)));
    Outcome o = readDrive(file);
    EXPECT_FALSE(o.mounted);
    EXPECT_TRUE(mentions(o.problems, c.expected)) << joined(o.problems);
  }
}

TEST_F(DiskImageDamage, SignatureWithoutAnImageBehindIt) {
  struct Case {
    const char* file;
    // A std::string, because most of these contents hold zero bytes, at which a plain C string
    // would end.
    std::string bytes;
  };
  // Contents with zeros inside are built with an explicit length for the same reason. The LBS
  // literal is split in two because a D straight after \x01 would be read as another hex digit.
  const Case cases[] = {
      {"a.imd", "IMD 1.18: nothing follows\x1a"},
      {"b.td0", std::string("TD\0\0\0\0\0\0\0\0\0\0", 12) + std::string(5000, '\xff')},
      {"c.td0", std::string("td\0", 3) + std::string(3000, '\x55')},
      {"d.cqm", std::string("CQ\x14", 3) + std::string(200, '\0')},
      {"e.dsk", std::string("ACT Apricot disk image\x1a\x04") + std::string(104, '\0') +
                    std::string("\x01\x00\x1d\xe3\x90\x9e\xff\xff\xff\xff\xff\xff\x00\x00", 14)},
      {"f.ldbs", std::string("LBS\x01"
                             "DSK\x02",
                             8) +
                     std::string(64, '\xee')},
      {"g.cfi", std::string("\xff\xff\xff\x7f", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string file = tmp / c.file;
    fat_test::writeHostFile(file, c.bytes);
    Outcome o = readDrive(file);
    // Having a known signature is not enough to mount; the reader must also say what is wrong.
    EXPECT_FALSE(o.mounted);
    EXPECT_FALSE(o.problems.empty());
  }
}

}  // namespace
}  // namespace media
