/*
 * Turns a held image file into a medium by its kind. Block devices and raw images are read in
 * place, sector images are loaded whole and given to SectorImageSource, and a packed file has one
 * image unpacked into memory. The ways into a packed file meet in unpackedImage, which sends the
 * bytes through openImageBytes and wraps the result in InPackedFile. Once a file is held, a
 * failure found here comes back as an unreadable medium that carries the reason, not as a null
 * pointer.
 */
#include "media/disk_image_file.h"

#include <algorithm>
#include <cstring>

#include "media/sector_image_source.h"
#include "media/unreadable_source.h"
#include "platform/disk_image_kind.h"
#include "platform/sector_codec.h"

namespace media {

const char* const kNoImageInPackedFile = "the packed file holds no disk image";

namespace {

std::shared_ptr<FatSource> unreadable(const std::string& why) {
  return std::make_shared<UnreadableFatSource>(std::vector<std::string>{why});
}

/// What kind of image the held file is, from its first bytes and its name.
platform::DiskImageKind kindOf(const platform::ImageFile& file) {
  uint8_t head[512];
  int64_t k = file.readAt(0, head, sizeof head);
  // A failed or empty read counts as 0 bytes, so the rest of `head`, which is never set, is not to
  // be looked at.
  return platform::classifyDiskImage(file.name(), head, k > 0 ? static_cast<size_t>(k) : 0);
}

/// The medium of an image in a packed file: the medium read from its
/// unpacked bytes, which are the image's file for the companion index.
class InPackedFile : public FatSource {
 public:
  /// `image` holds the unpacked bytes; `whole` says whether they are all
  /// the image's (data damaged further on leave a raw image read in part,
  /// whose checksums would be of no disk).
  InPackedFile(std::shared_ptr<FatSource> medium, std::string member,
               std::shared_ptr<const std::vector<uint8_t>> image, bool whole)
      : medium_(std::move(medium)),
        member_(std::move(member)),
        image_(std::move(image)),
        whole_(whole) {}
  uint64_t size() const override { return medium_->size(); }
  size_t readAt(uint64_t offset, void* buffer, size_t n) override {
    return medium_->readAt(offset, buffer, n);
  }
  // Nothing here packs changed bytes again, so both ways of writing are refused whatever the inner
  // medium allows.
  bool writeAt(uint64_t, const void*, size_t) override { return false; }
  bool writePatches(const std::vector<platform::Patch>&) override { return false; }
  bool interrupted() const override { return medium_->interrupted(); }
  std::vector<std::string> notes() const override { return medium_->notes(); }
  std::optional<platform::MediumSource> origin() const override {
    std::optional<platform::MediumSource> o = medium_->origin();
    if (!o) return std::nullopt;
    // The inner medium's kind is kept and extended, as in "raw image in a packed file". Path and
    // size are those of the member once unpacked, not of the packed file around it.
    o->kind += " in a packed file";
    o->path = member_;
    o->size = image_->size();
    return o;
  }
  bool readOriginBytes(platform::ByteSink* image, platform::ByteSink* sectors) override {
    // Refused before either sink is given a byte, so no sum is begun over a partial image.
    if (!whole_) return false;
    if (image) image->take(image_->data(), image_->size());
    // The image bytes were already given above, so the inner medium is asked for its sectors only.
    // A null `sectors` means they are not wanted, which counts as success.
    return !sectors || medium_->readOriginBytes(nullptr, sectors);
  }

 private:
  std::shared_ptr<FatSource> medium_;
  std::string member_;
  std::shared_ptr<const std::vector<uint8_t>> image_;
  bool whole_;
};

}  // namespace

bool isPackedFile(const platform::ImageFile& file) {
  return kindOf(file) == platform::DiskImageKind::Packed;
}

std::shared_ptr<FatSource> openDiskImageFile(const MediaHostPtr& host, const std::string& path,
                                             bool followLink) {
  std::shared_ptr<platform::ImageFile> file;
  // Only here does a failed open give nullptr; the caller must check for it.
  if (!host->openImage(path, followLink, file).ok()) return nullptr;
  return openDiskImage(host, file);
}

std::shared_ptr<FatSource> openDiskImage(const MediaHostPtr& host,
                                         const std::shared_ptr<platform::ImageFile>& file) {
  // Tested before the kind, so a device is read as it stands, whatever its name or first bytes
  // look like.
  if (file->blockDevice()) return std::make_shared<ImageFileSource>(file);
  platform::DiskImageKind kind = kindOf(*file);
  if (kind == platform::DiskImageKind::Raw) return std::make_shared<ImageFileSource>(file);
  if (kind == platform::DiskImageKind::Packed) {
    PackedListing listing = listPackedImages(*host, file);
    if (!listing.refusal.empty()) return unreadable(listing.refusal);
    if (listing.images.empty()) return unreadable(kNoImageInPackedFile);
    // Opened this way, a packed file stands for the first image of its listing; the others are
    // reached through openPackedImage.
    return openPackedMember(host, file, listing.images.front());
  }
  std::vector<uint8_t> bytes;
  if (!file->readAll(platform::kMaxSectorImageFile, bytes)) {
    return unreadable(std::string("the ") + platform::diskImageKindName(kind) +
                      " image cannot be read: the file cannot be read or is larger than any "
                      "floppy's");
  }
  return SectorImageSource::forFile(host, file, kind, bytes);
}

std::shared_ptr<FatSource> openImageBytes(const MediaHostPtr& host, const std::string& name,
                                          std::vector<uint8_t> bytes) {
  platform::DiskImageKind kind =
      platform::classifyDiskImage(name, bytes.data(), std::min<size_t>(bytes.size(), 512));
  if (kind == platform::DiskImageKind::Raw) {
    auto raw = std::make_shared<MemoryFatSource>(std::move(bytes), false);
    platform::MediumSource origin;
    origin.kind = "raw image";
    // The size is asked of the new medium because `bytes` has been moved from by now.
    origin.size = raw->size();
    origin.sectorsAreImage = true;
    raw->setOrigin(origin);
    return raw;
  }
  if (kind == platform::DiskImageKind::Packed) {
    // Unpacking stops at one level, so a packed file within a packed file cannot lead to further
    // rounds.
    return unreadable("the image " + name + " is itself a packed file, which is not unpacked");
  }
  return SectorImageSource::forBytes(host, bytes, kind);
}

std::shared_ptr<FatSource> openPackedMember(const MediaHostPtr& host, const std::string& path,
                                            const PackedMember& member) {
  std::shared_ptr<platform::ImageFile> file;
  platform::Status opened = host->openImage(path, true, file);
  if (!opened.ok()) return unreadable("the packed file cannot be read: " + opened.message());
  return openPackedMember(host, file, member);
}

namespace {

/// The medium of the image `member` whose unpacking gave `unpacked` and `bytes`.
std::shared_ptr<FatSource> unpackedImage(const MediaHostPtr& host, const PackedMember& member,
                                         const platform::Status& unpacked,
                                         std::vector<uint8_t> bytes) {
  // Only the last part of the name is used to tell the kind: "SET/DISK2.IMG" is classified as
  // "DISK2.IMG". The full name is kept for the origin.
  size_t slash = member.name.find_last_of('/');
  const std::string name = slash == std::string::npos ? member.name : member.name.substr(slash + 1);
  // Data damaged after the first sector leave a raw image read as far as
  // they go; any other failure leaves nothing to read.
  if (!unpacked.ok() &&
      (unpacked.code() != platform::Status::Code::Corrupt || bytes.size() < 512 ||
       platform::classifyDiskImage(name, bytes.data(), 512) != platform::DiskImageKind::Raw)) {
    return unreadable(unpacked.message());
  }
  // The copy must be made before `bytes` is moved on. It keeps the image as unpacked for
  // readOriginBytes, apart from what the medium makes of it.
  auto image = std::make_shared<const std::vector<uint8_t>>(bytes);
  std::shared_ptr<FatSource> medium = openImageBytes(host, name, std::move(bytes));
  // A raw image cut off by damage gets here with a failed status and so is marked as not whole.
  return std::make_shared<InPackedFile>(std::move(medium), member.name, std::move(image),
                                        unpacked.ok());
}

}  // namespace

std::shared_ptr<FatSource> openPackedMember(const MediaHostPtr& host,
                                            const std::shared_ptr<platform::ImageFile>& file,
                                            const PackedMember& member) {
  std::vector<uint8_t> bytes;
  ImageFileBytes source(file);
  platform::Status unpacked = host->decoder().unpackImage(source, file->name(), member, bytes);
  return unpackedImage(host, member, unpacked, std::move(bytes));
}

std::shared_ptr<FatSource> openPackedImage(const MediaHostPtr& host, PackedFile& packed,
                                           size_t position, bool once) {
  std::vector<uint8_t> bytes;
  platform::Status unpacked = packed.image(*host, position, bytes, once);
  // The status is asked for first so that a position past the end has a message to give; the
  // listing is indexed only after this test.
  if (position >= packed.listing().images.size()) return unreadable(unpacked.message());
  return unpackedImage(host, packed.listing().images[position], unpacked, std::move(bytes));
}

}  // namespace media
