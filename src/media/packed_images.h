#pragma once
// Floppy images packed in a .zip, .7z, .tar or .gz, read through the
// host's decoder (see platform/decoder.h) in memory: nothing is unpacked to
// disk. The packed file is read through the handle the host opened it with
// (see platform/image_file.h), as the decoder asks for its bytes, and only
// the image in the drive is unpacked.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/decoder.h"
#include "platform/image_file.h"
#include "platform/media_host.h"
#include "platform/status.h"

namespace media {

using platform::kMaxPackedEntries;
using platform::kMaxPackedImageBytes;
using platform::kMaxPackedImages;
using platform::kMaxPackedTotalBytes;
using platform::PackedListing;
using platform::PackedMember;

/// The held file as the decoder reads it.
class ImageFileBytes : public platform::ByteSource {
 public:
  explicit ImageFileBytes(std::shared_ptr<platform::ImageFile> file) : file_(std::move(file)) {}
  uint64_t size() override { return file_->size(); }
  int64_t readAt(uint64_t offset, void* out, size_t n) override {
    return file_->readAt(offset, out, n);
  }

 private:
  std::shared_ptr<platform::ImageFile> file_;
};

/// Lists the images in the packed file `file`.
PackedListing listPackedImages(platform::MediaHost& host,
                               const std::shared_ptr<platform::ImageFile>& file);
/// Lists the images in the packed file at `path`.
PackedListing listPackedImages(platform::MediaHost& host, const std::string& path);

/// Unpacks `member` of the packed file `file` whole into `out` (see
/// Decoder::unpackImage).
platform::Status unpackPackedImage(platform::MediaHost& host,
                                   const std::shared_ptr<platform::ImageFile>& file,
                                   const PackedMember& member, std::vector<uint8_t>& out);

}  // namespace media
