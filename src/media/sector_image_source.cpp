/*
 * Offers a decoded sector image as one run of bytes and carries changes back into its file. Reads
 * come from the decoded sectors in memory. A write goes to a copy of the file first, which is
 * decoded again and compared before it takes the original's place; the sectors in memory change
 * only after that. Writing needs the path and file identity that forFile records, so a source made
 * by forBytes alone refuses it.
 */
#include "media/sector_image_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "media/unreadable_source.h"

namespace media {

namespace {

// Gives a source that carries the reason instead of null, so callers need no separate path for a
// damaged image.
std::shared_ptr<FatSource> failed(DiskImageKind kind, const std::string& why) {
  return std::make_shared<UnreadableFatSource>(std::vector<std::string>{
      std::string("the ") + diskImageKindName(kind) + " image cannot be read: " + why});
}

// Goes on after a partial write; a result of 0 counts as failure, which keeps the loop from
// running forever.
bool writeWholeFd(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t k = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    done += static_cast<size_t>(k);
  }
  return true;
}

// Compares each number, since equal totals are not enough: 80 cylinders of 9 sectors and 40 of 18
// hold the same number of bytes per head.
bool sameGeometry(const SectorGeometry& a, const SectorGeometry& b) {
  return a.cylinders == b.cylinders && a.heads == b.heads && a.sectors == b.sectors &&
         a.sectorBytes == b.sectorBytes && a.firstSector == b.firstSector;
}

}  // namespace

// A file of exactly limit bytes is accepted. On failure out may hold the part read so far.
bool readWholeFile(const std::string& path, size_t limit, std::vector<uint8_t>& out,
                   bool followLink) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
  if (fd < 0) return false;
  uint8_t buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t k = ::read(fd, buffer, sizeof buffer);
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) ok = false;
    if (k <= 0) break;
    if (out.size() + static_cast<size_t>(k) > limit) {
      ok = false;
      break;
    }
    out.insert(out.end(), buffer, buffer + k);
  }
  ::close(fd);
  return ok;
}

SectorImageSource::SectorImageSource(DiskImageKind kind, DecodedSectorImage decoded)
    : kind_(kind),
      geometry_(decoded.geometry),
      sectors_(decoded.sectors),
      size_(decoded.size()),
      notes_(std::move(decoded.notes)) {}

std::shared_ptr<FatSource> SectorImageSource::forBytes(const std::vector<uint8_t>& file,
                                                       DiskImageKind kind) {
  if (file.size() > kMaxSectorImageFile)
    return failed(kind, "the file is larger than any floppy's");
  DecodedSectorImage decoded = decodeSectorImage(file, kind);
  if (!decoded.ok) return failed(kind, decoded.failure);
  return std::shared_ptr<SectorImageSource>(new SectorImageSource(kind, std::move(decoded)));
}

// Null means that the path could not be examined; a failed decoding still returns a source. The
// cast below is null for such a source, so only a decoded image gets a path and an identity.
std::shared_ptr<FatSource> SectorImageSource::forFile(const std::string& path, DiskImageKind kind,
                                                      const std::vector<uint8_t>& file) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return nullptr;
  std::shared_ptr<FatSource> source = forBytes(file, kind);
  if (auto* image = dynamic_cast<SectorImageSource*>(source.get())) {
    image->path_ = path;
    image->device_ = st.st_dev;
    image->inode_ = st.st_ino;
  }
  return source;
}

size_t SectorImageSource::readAt(uint64_t offset, void* buffer, size_t n) {
  if (offset >= size_) return 0;
  // A read across the end is cut short: at offset 1474000 of 1474560 bytes, a request for 1024
  // gives 560.
  size_t k = static_cast<size_t>(std::min<uint64_t>(n, size_ - offset));
  std::memcpy(buffer, sectors_->data() + offset, k);
  return k;
}

bool SectorImageSource::writeAt(uint64_t offset, const void* data, size_t n) {
  if (path_.empty() || !sectorImageWritable(kind_)) return false;
  // Subtracting from size_ avoids offset + n, which could wrap around.
  if (offset > size_ || n > size_ - offset) return false;
  // Must come before the sector range is worked out, where offset + n - 1 would wrap for offset 0.
  if (n == 0) return true;
  // An image file without its owner's write permission is a write-protected
  // disk; one replaced since it was read is not written.
  struct stat now {};
  if (::stat(path_.c_str(), &now) != 0 || !S_ISREG(now.st_mode) || !(now.st_mode & S_IWUSR) ||
      now.st_dev != device_ || now.st_ino != inode_) {
    return false;
  }
  // Works on a copy, so a failed replacement leaves the sectors in memory as they were.
  std::vector<uint8_t> changed(sectors_->data(), sectors_->data() + size_);
  std::memcpy(changed.data() + offset, data, n);
  const uint32_t sectorBytes = geometry_.sectorBytes;
  std::vector<LogicalSector> sectors;
  // Whole sectors are written, the bytes around the change coming from the copy. With 512-byte
  // sectors, 1000 bytes at offset 700 end at byte 1699 and touch sectors 1 to 3.
  for (uint64_t s = offset / sectorBytes; s <= (offset + n - 1) / sectorBytes; ++s) {
    auto from = changed.begin() + static_cast<std::ptrdiff_t>(s * sectorBytes);
    sectors.emplace_back(static_cast<uint32_t>(s), std::vector<uint8_t>(from, from + sectorBytes));
  }
  if (!replaceFile(changed, sectors, now.st_mode & 07777)) return false;
  std::memcpy(sectors_->data() + offset, data, n);
  return true;
}

// Each step runs only if the ones before it succeeded. Until the rename the original is only read,
// so a failure on the way costs no more than the copy.
bool SectorImageSource::replaceFile(const std::vector<uint8_t>& changed,
                                    const std::vector<LogicalSector>& sectors, mode_t mode) {
  std::vector<uint8_t> original;
  if (!readWholeFile(path_, kMaxSectorImageFile, original)) return false;
  size_t slash = path_.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash);
  std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  // A name with a leading dot: a changer folder does not take it for an image.
  std::string copy = folder + "/." + base + ".XXXXXX";
  // mkstemp fills in the X's in place, so copy then holds the real name. Being in the same folder
  // keeps the later rename within one file system, where it replaces the file in one step.
  int fd = ::mkstemp(copy.data());
  if (fd < 0) return false;
  bool ok = writeWholeFd(fd, original) && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  // An empty string means success.
  if (ok) ok = writeSectorImage(copy, kind_, geometry_, sectors).empty();
  if (ok) {
    std::vector<uint8_t> written;
    ok = readWholeFile(copy, kMaxSectorImageFile, written);
    if (ok) {
      // Decodes the copy afresh and compares the whole disk, not just the changed sectors, so
      // damage elsewhere in the image is caught as well.
      DecodedSectorImage check = decodeSectorImage(written, kind_);
      ok = check.ok && sameGeometry(check.geometry, geometry_) && check.size() == changed.size() &&
           std::memcmp(check.data(), changed.data(), changed.size()) == 0;
    }
  }
  if (ok) {
    // The child process wrote the copy after the first fsync, so it is synced again, through a new
    // descriptor, before it replaces the original.
    int sync = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    ok = sync >= 0 && ::fsync(sync) == 0;
    if (sync >= 0) ::close(sync);
  }
  // mkstemp creates the file for its owner alone; the original's mode is set before the rename so
  // that the new file appears with it.
  if (ok) ok = ::chmod(copy.c_str(), mode) == 0 && ::rename(copy.c_str(), path_.c_str()) == 0;
  if (!ok) {
    ::unlink(copy.c_str());
    return false;
  }
  // The renamed copy is a different inode. Without recording it, the next writeAt would take the
  // file for one replaced by someone else and refuse.
  struct stat now {};
  if (::stat(path_.c_str(), &now) == 0) {
    device_ = now.st_dev;
    inode_ = now.st_ino;
  }
  return true;
}

}  // namespace media
