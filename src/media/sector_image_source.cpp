#include "media/sector_image_source.h"

#include <cstring>
#include <set>

#include "media/unreadable_source.h"
#include "platform/write_steps.h"

namespace media {

namespace {

std::shared_ptr<FatSource> failed(platform::DiskImageKind kind,
                                  const host::DecodedSectorImage& decoded) {
  return std::make_shared<UnreadableFatSource>(
      std::vector<std::string>{std::string("the ") + platform::diskImageKindName(kind) +
                               " image cannot be read: " + decoded.failure},
      decoded.interrupted);
}

bool sameGeometry(const host::SectorGeometry& a, const host::SectorGeometry& b) {
  return a.cylinders == b.cylinders && a.heads == b.heads && a.sectors == b.sectors &&
         a.sectorBytes == b.sectorBytes && a.firstSector == b.firstSector;
}

}  // namespace

SectorImageSource::SectorImageSource(platform::DiskImageKind kind, host::DecodedSectorImage decoded)
    : kind_(kind),
      geometry_(decoded.geometry),
      sectors_(decoded.sectors),
      size_(decoded.size()),
      notes_(std::move(decoded.notes)) {}

std::shared_ptr<FatSource> SectorImageSource::forBytes(const std::vector<uint8_t>& file,
                                                       platform::DiskImageKind kind) {
  if (file.size() > host::kMaxSectorImageFile) {
    host::DecodedSectorImage tooLarge;
    tooLarge.failure = "the file is larger than any floppy's";
    return failed(kind, tooLarge);
  }
  host::DecodedSectorImage decoded = host::decodeSectorImage(file, kind);
  if (!decoded.ok) return failed(kind, decoded);
  return std::shared_ptr<SectorImageSource>(new SectorImageSource(kind, std::move(decoded)));
}

std::shared_ptr<FatSource> SectorImageSource::forFile(std::shared_ptr<host::ImageFile> file,
                                                      platform::DiskImageKind kind,
                                                      const std::vector<uint8_t>& bytes) {
  std::shared_ptr<FatSource> source = forBytes(bytes, kind);
  if (auto* image = dynamic_cast<SectorImageSource*>(source.get())) image->file_ = std::move(file);
  return source;
}

size_t SectorImageSource::readAt(uint64_t offset, void* buffer, size_t n) {
  if (offset >= size_) return 0;
  size_t k = static_cast<size_t>(std::min<uint64_t>(n, size_ - offset));
  std::memcpy(buffer, sectors_->data() + offset, k);
  return k;
}

bool SectorImageSource::writeAt(uint64_t offset, const void* data, size_t n) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  return writePatches({host::Patch{offset, std::vector<uint8_t>(bytes, bytes + n)}});
}

bool SectorImageSource::writePatches(const std::vector<host::Patch>& patches) {
  if (!file_ || !platform::sectorImageWritable(kind_)) return false;
  for (const host::Patch& p : patches) {
    if (p.offset > size_ || p.bytes.size() > size_ - p.offset) return false;
  }
  // A write-protected image, or one replaced since it was read, is not
  // written; that is known before any work is done.
  if (!file_->mayChange()) return false;
  std::vector<uint8_t> changed(sectors_->data(), sectors_->data() + size_);
  const uint32_t sectorBytes = geometry_.sectorBytes;
  std::set<uint32_t> touched;
  for (const host::Patch& p : patches) {
    if (p.bytes.empty()) continue;
    std::memcpy(changed.data() + p.offset, p.bytes.data(), p.bytes.size());
    for (uint64_t s = p.offset / sectorBytes; s <= (p.offset + p.bytes.size() - 1) / sectorBytes;
         ++s) {
      touched.insert(static_cast<uint32_t>(s));
    }
  }
  if (touched.empty()) return true;
  std::vector<host::LogicalSector> sectors;
  for (uint32_t s : touched) {
    auto from = changed.begin() + static_cast<std::ptrdiff_t>(size_t{s} * sectorBytes);
    sectors.emplace_back(s, std::vector<uint8_t>(from, from + sectorBytes));
  }
  // The file's bytes as they are now, through the handle they were read by.
  std::vector<uint8_t> original, rewritten;
  if (!file_->readAll(host::kMaxSectorImageFile, original)) return false;
  platform::announceStep("encode");
  if (!host::writeSectorImage(original, kind_, geometry_, sectors, rewritten).empty()) return false;
  host::DecodedSectorImage check = host::decodeSectorImage(rewritten, kind_);
  if (!check.ok || !sameGeometry(check.geometry, geometry_) || check.size() != changed.size() ||
      std::memcmp(check.data(), changed.data(), changed.size()) != 0) {
    return false;
  }
  if (!file_->replaceWith(rewritten)) return false;
  std::memcpy(sectors_->data(), changed.data(), changed.size());
  return true;
}

}  // namespace media
