/*
 * Turns an image file, image bytes in memory or one image of a packed file into a FatSource for
 * the FAT reader. The name and the first 512 bytes decide the kind: raw images are read in place
 * or unpacked as far as needed, other kinds are loaded whole and decoded by SectorImageSource.
 * Packed files go through openPackedMember, which hands fully unpacked images to openImageBytes.
 * Many failures come back as a source that carries the reason, not as null.
 */
#include "media/disk_image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "media/disk_image_kind.h"
#include "media/libdsk_image.h"
#include "media/sector_image_source.h"
#include "media/unreadable_source.h"

namespace media {

const char* const kNoImageInPackedFile = "the packed file holds no disk image";

namespace {

std::shared_ptr<FatSource> unreadable(const std::string& why) {
  return std::make_shared<UnreadableFatSource>(std::vector<std::string>{why});
}

/// The first bytes of a file, as many as classifyDiskImage looks at.
bool readHead(const std::string& path, bool followLink, std::vector<uint8_t>& head) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
  if (fd < 0) return false;
  head.resize(512);
  ssize_t k;
  // A signal may interrupt the read before it yields anything; it is then simply repeated.
  do {
    k = ::pread(fd, head.data(), head.size(), 0);
  } while (k < 0 && errno == EINTR);
  ::close(fd);
  // A file shorter than 512 bytes is no failure: the head shrinks to what was read, down to
  // nothing for an empty file.
  head.resize(k > 0 ? static_cast<size_t>(k) : 0);
  return k >= 0;
}

/// A raw image in a packed file, unpacked as far as the FAT reader reads.
class PackedRawImageSource : public FatSource {
 public:
  explicit PackedRawImageSource(std::shared_ptr<PackedImageReader> reader)
      : reader_(std::move(reader)) {}
  // The full size of the image, however little of it has been unpacked so far.
  uint64_t size() const override { return reader_->size(); }
  size_t readAt(uint64_t offset, void* buffer, size_t n) override {
    if (offset >= reader_->size()) return 0;
    std::string problem;
    // Unpacks up to the end of the wanted range, clipped to the image: 1024 bytes at 1474048 of a
    // 1474560-byte image ask for 1474560, and 512 are copied. If unpacking stops early, the read
    // comes back short.
    reader_->unpackTo(static_cast<size_t>(std::min<uint64_t>(offset + n, reader_->size())),
                      problem);
    if (offset >= reader_->unpacked()) return 0;
    size_t k = static_cast<size_t>(std::min<uint64_t>(n, reader_->unpacked() - offset));
    std::memcpy(buffer, reader_->data() + offset, k);
    return k;
  }
  bool writeAt(uint64_t, const void*, size_t) override { return false; }

 private:
  std::shared_ptr<PackedImageReader> reader_;
};

}  // namespace

// Null means the path could not be examined or opened, or is a link that may not be followed.
std::shared_ptr<FatSource> openDiskImageFile(const std::string& path, bool followLink) {
  struct stat st {};
  // lstat looks at the link itself, so the next check can refuse it; stat has already followed it.
  if ((followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return nullptr;
  if (S_ISLNK(st.st_mode)) return nullptr;
  if (!S_ISREG(st.st_mode)) return HostFatSource::open(path, followLink);  // a block device
  std::vector<uint8_t> head;
  if (!readHead(path, followLink, head)) return nullptr;
  DiskImageKind kind = classifyDiskImage(path, head.data(), head.size());
  if (kind == DiskImageKind::Raw) return HostFatSource::open(path, followLink);
  if (kind == DiskImageKind::Packed) {
    PackedListing listing = listPackedImages(path);
    if (!listing.refusal.empty()) return unreadable(listing.refusal);
    if (listing.images.empty()) return unreadable(kNoImageInPackedFile);
    // A packed file opened as a single disk stands for the first image in its listing.
    return openPackedMember(path, listing.images.front());
  }
  std::vector<uint8_t> file;
  // Sector formats are decoded from memory, so the limit keeps a huge file with a matching name or
  // signature from being loaded.
  if (!readWholeFile(path, kMaxSectorImageFile, file, followLink)) {
    return unreadable(std::string("the ") + diskImageKindName(kind) +
                      " image cannot be read: the file cannot be read or is larger than any "
                      "floppy's");
  }
  return SectorImageSource::forFile(path, kind, file);
}

std::shared_ptr<FatSource> openImageBytes(const std::string& name, std::vector<uint8_t> bytes) {
  DiskImageKind kind = classifyDiskImage(name, bytes.data(), std::min<size_t>(bytes.size(), 512));
  if (kind == DiskImageKind::Raw) return std::make_shared<MemoryFatSource>(std::move(bytes), false);
  // Unpacking goes one level deep, so nested packed files cannot multiply the work.
  if (kind == DiskImageKind::Packed) {
    return unreadable("the image " + name + " is itself a packed file, which is not unpacked");
  }
  return SectorImageSource::forBytes(bytes, kind);
}

std::shared_ptr<FatSource> openPackedMember(const std::string& path, const PackedMember& member) {
  std::string problem;
  std::shared_ptr<PackedImageReader> reader = PackedImageReader::open(path, member, problem);
  if (!reader) return unreadable(problem);
  // Classifies by the last part of the name: "DISKS/DISK2.IMG" becomes "DISK2.IMG".
  size_t slash = member.name.find_last_of('/');
  const std::string name = slash == std::string::npos ? member.name : member.name.substr(slash + 1);
  // The first 512 bytes are enough to tell the kind, so a raw image need not be unpacked whole
  // just to be opened.
  if (!reader->unpackTo(512, problem)) return unreadable(problem);
  DiskImageKind kind = classifyDiskImage(name, reader->data(), reader->unpacked());
  if (kind == DiskImageKind::Raw) return std::make_shared<PackedRawImageSource>(reader);
  // The other kinds need all their bytes before decoding, so a failure anywhere in the packed data
  // shows up here.
  if (!reader->unpackTo(reader->size(), problem)) return unreadable(problem);
  return openImageBytes(name,
                        std::vector<uint8_t>(reader->data(), reader->data() + reader->unpacked()));
}

}  // namespace media
