#include "media/packed_images.h"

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

platform::Status unpackPackedImage(platform::MediaHost& host,
                                   const std::shared_ptr<platform::ImageFile>& file,
                                   const PackedMember& member, std::vector<uint8_t>& out) {
  ImageFileBytes bytes(file);
  return host.decoder().unpackImage(bytes, file->name(), member, out);
}

}  // namespace media
