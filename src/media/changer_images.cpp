#include "media/changer_images.h"

#include <fcntl.h>
#include <unistd.h>

#include "media/disk_image_file.h"
#include "media/disk_image_kind.h"
#include "media/packed_images.h"
#include "media/unreadable_source.h"

namespace media {

namespace {

/// True when the file at `path` is a packed file, by its contents or its name.
bool packedFile(const std::string& path) {
  uint8_t head[512];
  ssize_t k = -1;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    k = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
  }
  return classifyDiskImage(path, head, k > 0 ? static_cast<size_t>(k) : 0) == DiskImageKind::Packed;
}

/// The first image of the packed file `name` whose place is after `skip`.
std::optional<ChangerImage> packedImageAfter(const std::string& folder, const std::string& name,
                                             int skip) {
  const std::string path = folder + "/" + name;
  PackedListing listing = listPackedImages(path);
  if (!listing.refusal.empty()) {
    if (skip >= 0) return std::nullopt;
    std::vector<std::string> why{listing.refusal};
    return ChangerImage{name, 0, name,
                        [why] { return std::make_shared<UnreadableFatSource>(why); }};
  }
  size_t next = static_cast<size_t>(skip + 1);
  if (next >= listing.images.size()) return std::nullopt;
  PackedMember member = listing.images[next];
  std::string shown = name + "/" + member.name;
  return ChangerImage{name, static_cast<int>(next), shown,
                      [path, member] { return openPackedMember(path, member); }};
}

}  // namespace

std::optional<ChangerImage> nextChangerImage(
    const std::string& folder, const std::vector<std::string>& names, const ChangerImage* after,
    const std::function<bool(const std::string&)>& usable) {
  for (const std::string& name : names) {
    if (after && name < after->file) continue;
    if (!usable(name)) continue;
    const bool same = after && name == after->file;
    const std::string path = folder + "/" + name;
    if (packedFile(path)) {
      if (auto image = packedImageAfter(folder, name, same ? after->member : -1)) return image;
      continue;
    }
    if (same) continue;
    return ChangerImage{name, -1, name, [path] {
                          // An image swapped for a link after the folder was read is not opened.
                          return openDiskImageFile(path, false);
                        }};
  }
  return std::nullopt;
}

}  // namespace media
