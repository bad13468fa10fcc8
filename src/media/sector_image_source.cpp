/*
 * Serves the decoded sectors of a floppy image file from memory and writes changes back into that
 * file's own format. The factories decode once and give an unreadable source on failure, so a
 * SectorImageSource always holds decoded sectors. Reads copy from sectors_; writes go through
 * writePatches, which changes sectors_ only after the file has been replaced.
 */
#include "media/sector_image_source.h"

#include <cstring>
#include <set>

#include "media/unreadable_source.h"
#include "platform/write_steps.h"

namespace media {

namespace {

std::shared_ptr<FatSource> failed(platform::DiskImageKind kind,
                                  const platform::DecodedSectorImage& decoded) {
  return std::make_shared<UnreadableFatSource>(
      std::vector<std::string>{std::string("the ") + platform::diskImageKindName(kind) +
                               " image cannot be read: " + decoded.failure},
      decoded.interrupted);
}

bool sameGeometry(const platform::SectorGeometry& a, const platform::SectorGeometry& b) {
  return a.cylinders == b.cylinders && a.heads == b.heads && a.sectors == b.sectors &&
         a.sectorBytes == b.sectorBytes && a.firstSector == b.firstSector;
}

}  // namespace

SectorImageSource::SectorImageSource(std::shared_ptr<platform::MediaHost> host,
                                     platform::DiskImageKind kind,
                                     platform::DecodedSectorImage decoded)
    : host_(std::move(host)),
      kind_(kind),
      geometry_(decoded.geometry),
      sectors_(decoded.sectors),
      size_(decoded.size()),
      notes_(std::move(decoded.notes)) {}

std::shared_ptr<FatSource> SectorImageSource::forBytes(std::shared_ptr<platform::MediaHost> host,
                                                       const std::vector<uint8_t>& file,
                                                       platform::DiskImageKind kind) {
  // Checked before decoding, so an oversized file never reaches the decoder.
  if (file.size() > platform::kMaxSectorImageFile) {
    platform::DecodedSectorImage tooLarge;
    tooLarge.failure = "the file is larger than any floppy's";
    return failed(kind, tooLarge);
  }
  platform::DecodedSectorImage decoded = host->decoder().decode(file, kind);
  if (!decoded.ok) return failed(kind, decoded);
  return std::shared_ptr<SectorImageSource>(
      new SectorImageSource(std::move(host), kind, std::move(decoded)));
}

std::shared_ptr<FatSource> SectorImageSource::forFile(std::shared_ptr<platform::MediaHost> host,
                                                      std::shared_ptr<platform::ImageFile> file,
                                                      platform::DiskImageKind kind,
                                                      const std::vector<uint8_t>& bytes) {
  std::shared_ptr<FatSource> source = forBytes(std::move(host), bytes, kind);
  // The cast gives null when decoding failed, and the unreadable source is returned without the
  // file. Without file_ a source can be read but refuses writes.
  if (auto* image = dynamic_cast<SectorImageSource*>(source.get())) image->file_ = std::move(file);
  return source;
}

std::optional<platform::MediumSource> SectorImageSource::origin() const {
  platform::MediumSource o;
  o.kind = std::string(platform::diskImageKindName(kind_)) + " image";
  if (file_) o.size = file_->size();
  return o;
}

bool SectorImageSource::readOriginBytes(platform::ByteSink* image, platform::ByteSink* sectors) {
  // Both requests are checked before either sink is fed, so this refusal leaves both untouched.
  // Sectors decoded with notes are not given out.
  if ((image && !file_) || (sectors && !notes_.empty())) return false;
  if (image && !feedBytes(file_->size(), *image, [this](uint64_t at, uint8_t* to, size_t n) {
        const int64_t got = file_->readAt(at, to, n);
        // A negative result becomes 0, since converting it to size_t would give a huge count.
        return got > 0 ? static_cast<size_t>(got) : size_t{0};
      })) {
    return false;
  }
  if (sectors) sectors->take(sectors_.get(), size_);
  return true;
}

size_t SectorImageSource::readAt(uint64_t offset, void* buffer, size_t n) {
  if (offset >= size_) return 0;
  // The check above keeps the subtraction from wrapping. Asking for 1024 bytes at 512 before the
  // end gives 512.
  size_t k = static_cast<size_t>(std::min<uint64_t>(n, size_ - offset));
  std::memcpy(buffer, sectors_.get() + offset, k);
  return k;
}

bool SectorImageSource::writeAt(uint64_t offset, const void* data, size_t n) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  return writePatches({platform::Patch{offset, std::vector<uint8_t>(bytes, bytes + n)}});
}

// Applies all the patches or none: they are laid over a copy, the touched sectors are encoded into
// the file's current bytes, and the result is decoded again for comparison before it replaces the
// file.
bool SectorImageSource::writePatches(const std::vector<platform::Patch>& patches) {
  if (!file_ || !platform::sectorImageWritable(kind_)) return false;
  for (const platform::Patch& p : patches) {
    // Compared by subtraction because offset plus length could overflow; the first test keeps
    // size_ - p.offset from wrapping.
    if (p.offset > size_ || p.bytes.size() > size_ - p.offset) return false;
  }
  // A write-protected image, or one replaced since it was read, is not
  // written; that is known before any work is done.
  if (!file_->mayChange()) return false;
  std::vector<uint8_t> changed(sectors_.get(), sectors_.get() + size_);
  const uint32_t sectorBytes = geometry_.sectorBytes;
  std::set<uint32_t> touched;
  for (const platform::Patch& p : patches) {
    // An empty patch touches no sector, and at offset 0 the "- 1" below would wrap round.
    if (p.bytes.empty()) continue;
    std::memcpy(changed.data() + p.offset, p.bytes.data(), p.bytes.size());
    // The last byte, not the one after it, decides the last sector. With 512-byte sectors, 100
    // bytes at offset 1000 end at 1099 and touch sectors 1 and 2.
    for (uint64_t s = p.offset / sectorBytes; s <= (p.offset + p.bytes.size() - 1) / sectorBytes;
         ++s) {
      touched.insert(static_cast<uint32_t>(s));
    }
  }
  // Nothing but empty patches counts as success, and the file is left alone.
  if (touched.empty()) return true;
  std::vector<platform::LogicalSector> sectors;
  // The set gives each sector once and in ascending order, even where patches overlap. Whole
  // sectors are passed, numbered from 0 by their place in sectors_ and not from
  // geometry_.firstSector.
  for (uint32_t s : touched) {
    auto from = changed.begin() + static_cast<std::ptrdiff_t>(size_t{s} * sectorBytes);
    sectors.emplace_back(s, std::vector<uint8_t>(from, from + sectorBytes));
  }
  // The file's bytes as they are now, through the handle they were read by.
  std::vector<uint8_t> original, rewritten;
  if (!file_->readAll(platform::kMaxSectorImageFile, original)) return false;
  platform::announceStep("encode");
  platform::SectorImageCodec& codec = host_->decoder();
  if (!codec.write(original, kind_, geometry_, sectors, rewritten).ok()) return false;
  platform::DecodedSectorImage check = codec.decode(rewritten, kind_);
  // The whole image is compared, not just the touched sectors, so an encoding that alters anything
  // else is refused while the file is still unchanged.
  if (!check.ok || !sameGeometry(check.geometry, geometry_) || check.size() != changed.size() ||
      std::memcmp(check.data(), changed.data(), changed.size()) != 0) {
    return false;
  }
  if (!file_->replaceWith(rewritten)) return false;
  // Done last, so that after any failure above reads still return the earlier contents.
  std::memcpy(sectors_.get(), changed.data(), changed.size());
  return true;
}

}  // namespace media
