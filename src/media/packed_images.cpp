/*
 * Unpacks floppy images from a packed file in memory and serves them by their position in the
 * listing. PackedFile::open lists the file once and keeps images met on the way; image() then
 * hands out a kept one or reads again through the decoder. The decoder reports images by entry
 * index, while kept_ is keyed by listing position, so positions_ translates between the two.
 * keptBytes_ must equal the summed sizes in kept_.
 */
#include "media/packed_images.h"

#include <algorithm>

namespace media {

PackedListing listPackedImages(platform::MediaHost& host,
                               const std::shared_ptr<platform::ImageFile>& file) {
  ImageFileBytes bytes(file);
  return host.decoder().listPackedImages(bytes, file->name());
}

PackedListing listPackedImages(platform::MediaHost& host, const std::string& path) {
  std::shared_ptr<platform::ImageFile> file;
  platform::Status opened = host.openImage(path, true, file);
  if (!opened.ok()) {
    PackedListing listing;
    listing.refusal = "the packed file cannot be read: " + opened.message();
    return listing;
  }
  return listPackedImages(host, file);
}

std::shared_ptr<PackedFile> PackedFile::open(platform::MediaHost& host,
                                             std::shared_ptr<platform::ImageFile> file,
                                             size_t keepBytes) {
  std::shared_ptr<PackedFile> packed(new PackedFile(std::move(file)));
  // The images come in the packed file's order: their positions in the
  // listing (name order) are known once it is complete.
  std::vector<std::pair<size_t, PackedFile::Kept>> met;
  ImageFileBytes bytes(packed->file_);
  packed->listing_ = host.decoder().listPackedImages(
      bytes, packed->file_->name(), std::min(keepBytes, kKeptPackedBytes),
      [&](size_t index, const platform::Status& status, std::vector<uint8_t>&& image) {
        // Set aside by entry index, since positions_ can be filled only after listPackedImages
        // returns.
        met.push_back({index, Kept{status, std::move(image)}});
      });
  for (size_t i = 0; i < packed->listing_.images.size(); ++i) {
    packed->positions_[packed->listing_.images[i].index] = i;
  }
  for (auto& [index, kept] : met) {
    auto at = packed->positions_.find(index);
    if (at == packed->positions_.end()) continue;
    // The size is counted before the move below empties the bytes. An index that is not in the
    // listing was dropped above.
    packed->keptBytes_ += kept.bytes.size();
    packed->kept_[at->second] = std::move(kept);
  }
  return packed;
}

// Runs from the decoder's callback inside image(), which already holds guard_. With `wanted` 5 and
// positions 1, 3 and 7 kept, 1 goes first, then 3; 7 stays and the new image is stored even if the
// total is still over the limit.
void PackedFile::keep(size_t index, const platform::Status& status, std::vector<uint8_t>&& bytes,
                      size_t wanted) {
  auto at = positions_.find(index);
  if (at == positions_.end()) return;
  // Room is made from the images before the one wanted, the nearest last.
  while (keptBytes_ + bytes.size() > kKeptPackedBytes && !kept_.empty() &&
         kept_.begin()->first < wanted) {
    keptBytes_ -= kept_.begin()->second.bytes.size();
    kept_.erase(kept_.begin());
  }
  keptBytes_ += bytes.size();
  Kept& slot = kept_[at->second];
  // An image already kept at this position is replaced, so its size comes off; a new slot takes
  // off 0.
  keptBytes_ -= slot.bytes.size();
  slot = Kept{status, std::move(bytes)};
}

platform::Status PackedFile::image(platform::MediaHost& host, size_t position,
                                   std::vector<uint8_t>& out, bool once) {
  out.clear();
  std::lock_guard<std::mutex> hold(guard_);
  if (position >= listing_.images.size()) {
    return platform::Status(platform::Status::Code::NotFound, "no such image");
  }
  // The status is copied out first because erase() ends the entry's life. A kept failure is handed
  // out like a success, without another reading.
  auto handOut = [&](std::map<size_t, Kept>::iterator found) {
    platform::Status status = found->second.status;
    if (once) {
      keptBytes_ -= found->second.bytes.size();
      out = std::move(found->second.bytes);
      kept_.erase(found);
    } else {
      out = found->second.bytes;
    }
    return status;
  };
  if (auto found = kept_.find(position); found != kept_.end()) return handOut(found);
  ImageFileBytes bytes(file_);
  // Where images can be reached directly, only the one asked for is unpacked and nothing is kept.
  if (!listing_.readFromStart) {
    return host.decoder().unpackImage(bytes, file_->name(), listing_.images[position], out);
  }
  // One reading for this image and those after it, as many as are kept.
  std::vector<PackedMember> members;
  for (size_t i = position; i < listing_.images.size(); ++i) {
    if (!kept_.count(i)) members.push_back(listing_.images[i]);
  }
  host.decoder().unpackImages(
      bytes, file_->name(), members, kKeptPackedBytes,
      [&](size_t index, const platform::Status& status, std::vector<uint8_t>&& image) {
        keep(index, status, std::move(image), position);
      });
  // The callback may never have delivered the wanted image, so it is looked up again before being
  // reported as corrupt.
  if (auto found = kept_.find(position); found != kept_.end()) return handOut(found);
  return platform::Status(platform::Status::Code::Corrupt,
                          "the image cannot be unpacked from the packed file");
}

}  // namespace media
