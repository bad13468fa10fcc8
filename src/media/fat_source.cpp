/*
 * Implements the byte access beneath a FAT volume, for a buffer in memory and for an image file
 * held by the host. Reads are clipped at the end of the medium and report how much arrived, while
 * writes are refused whole when they do not fit. Copying out a complete image goes through
 * BothSinks, which lets one pass over the bytes serve both the image and the sector sink.
 */
#include "media/fat_source.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace media {

size_t MemoryFatSource::readAt(uint64_t offset, void* buffer, size_t n) {
  if (offset >= bytes_.size()) return 0;
  // The check above keeps this subtraction from wrapping. With 100 bytes held, 20 wanted at offset
  // 90 yield 10.
  size_t k = static_cast<size_t>(std::min<uint64_t>(n, bytes_.size() - offset));
  std::memcpy(buffer, bytes_.data() + offset, k);
  return k;
}

bool MemoryFatSource::writeAt(uint64_t offset, const void* data, size_t n) {
  // Compares n with the room left instead of adding it to offset, a sum that could wrap. An empty
  // write exactly at the end passes.
  if (!writable_ || offset > bytes_.size() || n > bytes_.size() - offset) return false;
  std::memcpy(bytes_.data() + offset, data, n);
  return true;
}

bool feedBytes(uint64_t n, platform::ByteSink& sink,
               const std::function<size_t(uint64_t, uint8_t*, size_t)>& read) {
  constexpr size_t kRun = size_t{1} << 20;
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(n, kRun)));
  for (uint64_t at = 0; at < n;) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(n - at, kRun));
    // A short run fails the whole copy, but the sink already has the runs before it, so the caller
    // must discard those. For n = 2621440 the runs are 1048576, 1048576 and 524288 bytes; for n =
    // 0 nothing is read and the result is true.
    if (read(at, buffer.data(), want) != want) return false;
    sink.take(buffer.data(), want);
    at += want;
  }
  return true;
}

namespace {

/// Hands the same bytes to each sink that is there.
class BothSinks : public platform::ByteSink {
 public:
  BothSinks(platform::ByteSink* a, platform::ByteSink* b) : a_(a), b_(b) {}
  void take(const uint8_t* data, size_t size) override {
    if (a_) a_->take(data, size);
    if (b_) b_->take(data, size);
  }

 private:
  platform::ByteSink* a_;
  platform::ByteSink* b_;
};

}  // namespace

bool MemoryFatSource::readOriginBytes(platform::ByteSink* image, platform::ByteSink* sectors) {
  if (!origin_) return false;
  BothSinks both(image, sectors);
  both.take(bytes_.data(), bytes_.size());
  return true;
}

bool FatSource::writePatches(const std::vector<platform::Patch>& patches) {
  // All patches are checked before the first is written, so one that lies outside leaves the
  // medium untouched. A write that fails in the second loop leaves the earlier patches in place.
  for (const platform::Patch& p : patches) {
    if (p.offset > size() || p.bytes.size() > size() - p.offset) return false;
  }
  for (const platform::Patch& p : patches) {
    if (!writeAt(p.offset, p.bytes.data(), p.bytes.size())) return false;
  }
  return true;
}

std::shared_ptr<ImageFileSource> ImageFileSource::open(platform::MediaHost& host,
                                                       const std::string& path, bool followLink) {
  std::shared_ptr<platform::ImageFile> file;
  if (!host.openImage(path, followLink, file).ok()) return nullptr;
  return std::make_shared<ImageFileSource>(std::move(file));
}

size_t ImageFileSource::readAt(uint64_t offset, void* buffer, size_t n) {
  if (offset >= size()) return 0;
  if (n > size() - offset) n = static_cast<size_t>(size() - offset);
  int64_t k = file_->readAt(offset, buffer, n);
  // A negative result from the file becomes 0, so callers see an error as a short read.
  return k > 0 ? static_cast<size_t>(k) : 0;
}

bool ImageFileSource::writeAt(uint64_t offset, const void* data, size_t n) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  // A single write takes the same road as a list of patches, as a list of one with its own copy of
  // the bytes.
  return writePatches({platform::Patch{offset, std::vector<uint8_t>(bytes, bytes + n)}});
}

bool ImageFileSource::writePatches(const std::vector<platform::Patch>& patches) {
  return file_->patch(patches);
}

std::optional<platform::MediumSource> ImageFileSource::origin() const {
  platform::MediumSource o;
  o.kind = file_->blockDevice() ? "block device" : "raw image";
  o.size = file_->size();
  o.sectorsAreImage = true;
  return o;
}

bool ImageFileSource::readOriginBytes(platform::ByteSink* image, platform::ByteSink* sectors) {
  // The sectors of a raw image are its bytes, so both sinks get the same runs.
  BothSinks both(image, sectors);
  return feedBytes(file_->size(), both, [this](uint64_t at, uint8_t* to, size_t n) {
    const int64_t got = file_->readAt(at, to, n);
    return got > 0 ? static_cast<size_t>(got) : size_t{0};
  });
}

}  // namespace media
