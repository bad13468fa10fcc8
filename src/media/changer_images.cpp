/*
 * Works out which image follows a given one without keeping a position of its own.
 * nextChangerImage walks the sorted names and hands packed files to packedChangerImage, which
 * takes the next entry of their listing. The returned ChangerImage carries the open handle and the
 * shared PackedFile, so passing it back as `after` is all a caller does to go on. A medium is
 * built only when the image's opener is called, and the opener holds what it needs for that.
 */
#include "media/changer_images.h"

#include "media/disk_image_file.h"
#include "media/unreadable_source.h"
#include "platform/write_steps.h"

namespace media {

std::optional<ChangerImage> packedChangerImage(const std::shared_ptr<platform::MediaHost>& host,
                                               const std::string& name,
                                               const std::shared_ptr<PackedFile>& packed,
                                               int skip) {
  const PackedListing& listing = packed->listing();
  if (!listing.refusal.empty()) {
    // A refusal is given out as member 0, so the following call comes with skip 0 and ends here
    // instead of repeating it.
    if (skip >= 0) return std::nullopt;
    std::vector<std::string> why{listing.refusal};
    return ChangerImage{.file = name,
                        .member = 0,
                        .shown = name,
                        .handle = packed->file(),
                        .packed = packed,
                        .opener = [why] { return std::make_shared<UnreadableFatSource>(why); }};
  }
  // The sum is taken as int before the cast, so skip -1 gives position 0.
  size_t next = static_cast<size_t>(skip + 1);
  if (next >= listing.images.size()) return std::nullopt;
  return ChangerImage{
      .file = name,
      .member = static_cast<int>(next),
      .shown = name + "/" + listing.images[next].name,
      .handle = packed->file(),
      .packed = packed,
      .opener = [host, packed, next] { return openPackedImage(host, *packed, next); }};
}

std::optional<ChangerImage> nextChangerImage(const std::shared_ptr<platform::MediaHost>& host,
                                             const EntryOpener& open,
                                             const std::vector<std::string>& names,
                                             const ChangerImage* after) {
  for (const std::string& name : names) {
    // Skipping by comparison, not by searching for the old name, lets the walk resume even when
    // that name has left the list.
    if (after && name < after->file) continue;
    if (after && name == after->file) {
      if (!after->packed) continue;
      if (auto image = packedChangerImage(host, name, after->packed, after->member)) {
        return image;
      }
      continue;
    }
    // The one time this file is opened: a link or a special file put in
    // its place since the folder was listed is refused here, and what is
    // opened now is what is read and written from now on.
    platform::announceStep("open " + name);
    std::shared_ptr<platform::ImageFile> handle = open(name);
    if (!handle) continue;
    if (isPackedFile(*handle)) {
      if (auto image = packedChangerImage(host, name, PackedFile::open(*host, handle), -1)) {
        return image;
      }
      continue;
    }
    return ChangerImage{.file = name,
                        .member = -1,
                        .shown = name,
                        .handle = handle,
                        .packed = nullptr,
                        .opener = [host, handle] { return openDiskImage(host, handle); }};
  }
  return std::nullopt;
}

}  // namespace media
