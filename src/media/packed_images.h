#pragma once
// Floppy images packed in a .zip, .7z, .tar or .gz, read through the
// host's decoder (see platform/decoder.h) in memory: nothing is unpacked to
// disk. The packed file is read through the handle the host opened it with
// (see platform/image_file.h), as the decoder asks for its bytes. A packed
// file read from its start to reach any image (all but a zip) keeps the
// images unpacked on the way, within kKeptPackedBytes, so that it is read
// once for all its images, not again for each.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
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

/// The most bytes of unpacked images one packed file keeps.
constexpr size_t kKeptPackedBytes = 128u << 20;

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

/// Lists the images in the packed file `file`, keeping none.
PackedListing listPackedImages(platform::MediaHost& host,
                               const std::shared_ptr<platform::ImageFile>& file);
/// Lists the images in the packed file at `path`.
PackedListing listPackedImages(platform::MediaHost& host, const std::string& path);

/// A packed file held open, its listing, and the images kept.
class PackedFile {
 public:
  /// Lists `file`, keeping the images met on the way, at most `keepBytes`.
  static std::shared_ptr<PackedFile> open(platform::MediaHost& host,
                                          std::shared_ptr<platform::ImageFile> file,
                                          size_t keepBytes = kKeptPackedBytes);
  const PackedListing& listing() const { return listing_; }
  const std::shared_ptr<platform::ImageFile>& file() const { return file_; }

  /// The bytes of image `position` of the listing (see
  /// Decoder::unpackImage): a kept one at once; else unpacked through
  /// `host`, with as many of the images after it as there is room to keep.
  /// With `once` the image is not kept beyond this (each is asked for
  /// once). Thread-safe: readers side by side may ask at once.
  platform::Status image(platform::MediaHost& host, size_t position, std::vector<uint8_t>& out,
                         bool once = false);

 private:
  struct Kept {
    platform::Status status;
    std::vector<uint8_t> bytes;
  };
  PackedFile(std::shared_ptr<platform::ImageFile> file) : file_(std::move(file)) {}
  /// Keeps an image the decoder handed over, making room first.
  void keep(size_t index, const platform::Status& status, std::vector<uint8_t>&& bytes,
            size_t wanted);

  std::shared_ptr<platform::ImageFile> file_;
  PackedListing listing_;
  std::map<size_t, size_t> positions_;  // by entry index
  std::mutex guard_;
  std::map<size_t, Kept> kept_;  // by position in the listing
  size_t keptBytes_ = 0;
};

}  // namespace media
