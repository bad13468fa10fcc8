// Fuzz target for image files in other shapes than raw: any bytes as a
// sector image of each kind libdsk reads (decoded through the isolated
// decoder, as the drives do), or as a packed file (listed and unpacked
// through libarchive); whatever mounts is walked, every file read and the
// label changed. The first byte chooses the shape and whether the rest is
// taken as it is or XORed over a small valid file of that shape, so that a
// run without a corpus still reaches the sectors, the FAT and the files.
// An image that accepts a new label must read it back.

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libdsk.h>
}

#include "host/host_image_file.h"
#include "media/disk_image_file.h"
#include "media/fat_drive.h"
#include "media/packed_images.h"
#include "media/sector_image_source.h"
#include "platform/disk_image_kind.h"
#include "support/disk_image_test_tools.h"
#include "support/drive_walk.h"
#include "support/host_media.h"

namespace {

using platform::DiskImageKind;

/// The catalogue's walk of the drive, which must end (a directory loop
/// that got through would not).
void walk(platform::Drive& d) {
  if (platform::walkDrive(d).endless) std::abort();
}

void exercise(platform::Drive& d) {
  platform::DiskSpace space;
  if (d.diskSpace(space) && space.availableClusters > space.totalClusters) std::abort();
  walk(d);
  d.findVolumeLabel();
  d.takeProblems();
}

/// A folder for the files this run writes, removed when the run ends.
const std::string& workFolder() {
  static const std::string* folder = [] {
    // mkdtemp replaces the six X's in place, so templ holds the real folder name afterwards.
    std::string templ = (std::filesystem::temp_directory_path() / "dravento-fuzz-XXXXXX").string();
    auto* made = new std::string(::mkdtemp(templ.data()) ? templ : "/tmp");  // outlives exit
    std::atexit([] {
      std::error_code ec;
      // When mkdtemp failed, the folder is the shared /tmp itself, which must not be removed.
      if (workFolder() != "/tmp") std::filesystem::remove_all(workFolder(), ec);
    });
    return made;
  }();
  return *folder;
}

std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = workFolder() + "/" + name;
  disk_image_test::writeBytes(path, bytes);
  return path;
}

// A 160K floppy (40 cylinders, one side, 8 sectors of 512 bytes) with a
// label, FILE.TXT in clusters 2-3 and SUB in cluster 4 holding INNER.TXT.
std::vector<uint8_t> templateFloppy() {
  // The 320 sectors are the boot sector, two FATs of one sector, four root sectors (64 entries of
  // 32 bytes), then data from sector 7 with one sector per cluster. The offsets below depend on
  // these boot sector values and must change with them.
  std::vector<uint8_t> b(160 * 1024, 0);
  const uint8_t bpb[] = {0xEB, 0x3C, 0x90, 'D',  'R',  'A',  'V',  'E',  'N',  'T',
                         'O',  0x00, 0x02, 0x01, 0x01, 0x00, 0x02, 0x40, 0x00, 0x40,
                         0x01, 0xFE, 0x01, 0x00, 0x08, 0x00, 0x01, 0x00};
  std::memcpy(b.data(), bpb, sizeof bpb);
  // This boot signature marks the serial number and label fields as present, so the label at
  // offset 43 counts.
  b[38] = 0x29;
  std::memcpy(&b[43], "FUZZ       ", 11);
  b[510] = 0x55;
  b[511] = 0xAA;
  // FAT12 packs two entries into three bytes: 03 F0 FF gives 003h for cluster 2, which leads to
  // cluster 3, and FFFh for cluster 3, which ends the chain. Clusters 4 and 5 end at once.
  const uint8_t fat[] = {0xFE, 0xFF, 0xFF, 0x03, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF};
  std::memcpy(&b[512], fat, sizeof fat);
  std::memcpy(&b[1024], fat, sizeof fat);
  auto entry = [&](size_t at, const char* name11, uint8_t attributes, uint16_t cluster,
                   uint16_t size) {
    std::memcpy(&b[at], name11, 11);
    b[at + 11] = attributes;
    platform::storeLe16(&b[at + 24], 0x2A6F);
    platform::storeLe16(&b[at + 26], cluster);
    // Only the low half of the 32-bit size is stored; the high half stays zero from the buffer's
    // initial fill.
    platform::storeLe16(&b[at + 28], size);
  };
  // The root starts at 1536 and the data at 1536 + 2048 = 3584, where cluster 2 lies.
  const size_t root = 3 * 512, data = root + 4 * 512;
  entry(root, "FUZZ       ", 0x08, 0, 0);
  entry(root + 32, "FILE    TXT", 0x20, 2, 700);
  entry(root + 64, "SUB        ", 0x10, 4, 0);
  // Cluster n lies n - 2 sectors into the data, so cluster 4 is at 3584 + 1024 = 4608.
  const size_t sub = data + 2 * 512;
  entry(sub, ".          ", 0x10, 4, 0);
  // Start cluster 0 in ".." stands for the root directory.
  entry(sub + 32, "..         ", 0x10, 0, 0);
  entry(sub + 64, "INNER   TXT", 0x20, 5, 10);
  for (size_t i = 0; i < 700; ++i) b[data + i] = static_cast<uint8_t>('a' + i % 26);
  std::memcpy(&b[data + 3 * 512], "inner text", 10);
  return b;
}

/// The template floppy written by libdsk's own driver `type`.
std::vector<uint8_t> libdskTemplate(const std::vector<uint8_t>& raw, const char* type) {
  std::string path = workFolder() + "/template." + type;
  DSK_PDRIVER d = nullptr;
  DSK_GEOMETRY g;
  // On failure the template is empty, and the input XORed over it comes out unchanged.
  if (dg_stdformat(&g, FMT_160K, nullptr, nullptr) != DSK_ERR_OK) return {};
  if (dsk_creat(&d, path.c_str(), type, nullptr) != DSK_ERR_OK) return {};
  for (unsigned c = 0; c < g.dg_cylinders; ++c) {
    dsk_apform(d, &g, c, 0, 0xF6);
    for (unsigned s = 0; s < g.dg_sectors; ++s) {
      // The raw offset counts sectors from 0, while libdsk wants the number on the disk, hence
      // dg_secbase. Cylinder 1, s = 2 reads from (8 + 2) * 512 = 5120.
      dsk_pwrite(d, &g, raw.data() + (c * g.dg_sectors + s) * 512, c, 0, s + g.dg_secbase);
    }
  }
  // The close must come before the file is read back, as a driver may hold data until then.
  dsk_close(&d);
  return disk_image_test::readBytes(path);
}

// Packs both images as zip (0), 7z (1) or gzipped tar (2). b.img goes in before a.imd, so the
// order in the archive differs from the name order.
std::vector<uint8_t> packedTemplate(const std::vector<uint8_t>& raw,
                                    const std::vector<uint8_t>& imd, int format) {
  archive* a = archive_write_new();
  if (format == 0) archive_write_set_format_zip(a);
  if (format == 1) archive_write_set_format_7zip(a);
  if (format == 2) {
    archive_write_add_filter_gzip(a);
    archive_write_set_format_ustar(a);
  }
  // libarchive does not grow this buffer, so it must be large enough for the whole archive.
  std::vector<uint8_t> out(1 << 20);
  size_t used = 0;
  archive_write_open_memory(a, out.data(), out.size(), &used);
  for (auto [name, bytes] : {std::pair{"b.img", &raw}, std::pair{"a.imd", &imd}}) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, name);
    archive_entry_set_size(e, static_cast<la_int64_t>(bytes->size()));
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_write_header(a, e);
    archive_write_data(a, bytes->data(), bytes->size());
    archive_entry_free(e);
  }
  // Closing writes out what is still pending, so `used` is final only after it.
  archive_write_close(a);
  archive_write_free(a);
  out.resize(used);
  return out;
}

struct SectorShape {
  platform::DiskImageKind kind;
  const char* driver;  // libdsk's writer of the template, "" for ApriDisk
};

const SectorShape kSectorShapes[] = {
    {platform::DiskImageKind::ImageDisk, "imd"}, {platform::DiskImageKind::TeleDisk, "tele"},
    {platform::DiskImageKind::CopyQM, "copyqm"}, {platform::DiskImageKind::Ldbs, "ldbs"},
    {platform::DiskImageKind::Cfi, "cfi"},       {platform::DiskImageKind::CpcExtendedDsk, "edsk"},
    {platform::DiskImageKind::CpcDsk, "dsk"},    {platform::DiskImageKind::ApriDisk, ""},
};
constexpr size_t kSectorShapeCount = sizeof kSectorShapes / sizeof kSectorShapes[0];
// The first three follow the format numbers of packedTemplate. The last has no template, so its
// input is used as it is.
const char* const kPackedNames[] = {"f.zip", "f.7z", "f.tgz", "f.img.gz"};

// Makes each template once and keeps it. The returned reference stays valid, since inserting into
// a std::map does not move its elements.
const std::vector<uint8_t>& templateFor(size_t shape) {
  static std::map<size_t, std::vector<uint8_t>> made;
  auto found = made.find(shape);
  if (found != made.end()) return found->second;
  static const std::vector<uint8_t> raw = templateFloppy();
  std::vector<uint8_t> bytes;
  if (shape < kSectorShapeCount && *kSectorShapes[shape].driver) {
    bytes = libdskTemplate(raw, kSectorShapes[shape].driver);
  } else if (shape < kSectorShapeCount) {
    std::string rawPath = write("template.img", raw), apri = workFolder() + "/template.apri";
    disk_image_test::writeApriDisk(rawPath, apri);
    bytes = disk_image_test::readBytes(apri);
  } else {
    // Shapes 8, 9 and 10 give formats 0, 1 and 2. The inner call adds shape 0 to the same map, and
    // `found` is not used after it.
    bytes = packedTemplate(raw, templateFor(0), static_cast<int>(shape - kSectorShapeCount) % 3);
  }
  return made[shape] = bytes;
}

void fuzzSectorImage(const SectorShape& shape, const std::vector<uint8_t>& bytes, bool relabel) {
  std::shared_ptr<media::FatSource> source =
      media::SectorImageSource::forBytes(platform::hostMedia(), bytes, shape.kind);
  media::FatDrive drive([source] { return source; });
  exercise(drive);
  if (drive.renameVolumeLabel("NEVER") || drive.createVolumeLabel("NEVER")) std::abort();
  if (!relabel || !platform::sectorImageWritable(shape.kind) || !drive.mounted()) return;
  // Written back through libdsk into a file, the new label must read back.
  std::string path = write("image", bytes);
  std::shared_ptr<media::FatSource> file = media::SectorImageSource::forFile(
      platform::hostMedia(), host::HostImageFile::openPath(path), shape.kind, bytes);
  media::FatDrive onFile([file] { return file; });
  bool written = onFile.findVolumeLabel() ? onFile.renameVolumeLabel("FUZZED")
                                          : onFile.createVolumeLabel("FUZZED");
  if (!written) return;
  media::FatDrive again([path] { return media::openDiskImageFile(platform::hostMedia(), path); });
  if (again.findVolumeLabel() != std::optional<std::string>("FUZZED     ")) std::abort();
}

void fuzzPacked(const char* name, const std::vector<uint8_t>& bytes) {
  std::string path = write(name, bytes);
  media::PackedListing listing = media::listPackedImages(*platform::hostMedia(), path);
  if (!listing.refusal.empty() && !listing.images.empty()) std::abort();
  if (listing.images.size() > media::kMaxPackedImages) std::abort();
  for (size_t i = 0; i < listing.images.size() && i < 3; ++i) {
    std::shared_ptr<media::FatSource> source =
        media::openPackedMember(platform::hostMedia(), path, listing.images[i]);
    if (source->size() > media::kMaxPackedImageBytes * 2) std::abort();
    media::FatDrive drive([source] { return source; });
    exercise(drive);
    if (drive.renameVolumeLabel("NEVER")) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const size_t shapes = kSectorShapeCount + 4;
  // With 12 shapes, first byte 144 gives shape 0 (ImageDisk), 144 / 12 = 12, even, so over the
  // template, and relabelling as it is at least 128. Byte 132 differs only in taking the input as
  // it is, since 132 / 12 = 11 is odd.
  const size_t shape = data[0] % shapes;
  const bool overTemplate = (data[0] / shapes) % 2 == 0;
  const bool relabel = data[0] >= 128;
  std::vector<uint8_t> bytes(data + 1, data + size);
  if (overTemplate && shape < kSectorShapeCount + 3) {
    std::vector<uint8_t> mixed = templateFor(shape);
    // A longer input runs past the template over zeros, so its tail stays as given; a shorter one
    // leaves the template's tail intact.
    if (bytes.size() > mixed.size()) mixed.resize(bytes.size(), 0);
    for (size_t i = 0; i < bytes.size(); ++i) mixed[i] ^= bytes[i];
    bytes = std::move(mixed);
  }
  if (shape < kSectorShapeCount) {
    fuzzSectorImage(kSectorShapes[shape], bytes, relabel);
  } else {
    fuzzPacked(kPackedNames[shape - kSectorShapeCount], bytes);
  }
  return 0;
}
