#include "media/fat_source.h"

#include <cstring>

namespace media {

size_t MemoryFatSource::readAt(uint64_t offset, void* buffer, size_t n) {
  if (offset >= bytes_.size()) return 0;
  size_t k = static_cast<size_t>(std::min<uint64_t>(n, bytes_.size() - offset));
  std::memcpy(buffer, bytes_.data() + offset, k);
  return k;
}

bool MemoryFatSource::writeAt(uint64_t offset, const void* data, size_t n) {
  if (!writable_ || offset > bytes_.size() || n > bytes_.size() - offset) return false;
  std::memcpy(bytes_.data() + offset, data, n);
  return true;
}

bool FatSource::writePatches(const std::vector<platform::Patch>& patches) {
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
  return k > 0 ? static_cast<size_t>(k) : 0;
}

bool ImageFileSource::writeAt(uint64_t offset, const void* data, size_t n) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  return writePatches({platform::Patch{offset, std::vector<uint8_t>(bytes, bytes + n)}});
}

bool ImageFileSource::writePatches(const std::vector<platform::Patch>& patches) {
  return file_->patch(patches);
}

}  // namespace media
