#pragma once
// Floppy images packed in a .zip, .7z, .tar or .gz, read through libarchive
// in memory: nothing is unpacked to disk. A packed file holds images when
// its members have the names of image files (any kind, raw or a sector
// image); a .gz holds one image, whatever it is called.
//
// The packed file is read through the handle the host opened it with (see
// platform/image_file.h), and only one image at a time is unpacked, as far as it is
// read. Limits keep a hostile file from filling the memory or the time: an
// image unpacks to at most kMaxPackedImageBytes, a packed file names at
// most kMaxPackedEntries members and holds at most kMaxPackedImages images,
// and what it declares in all stays within kMaxPackedTotalBytes (as many
// images of the largest size). A file beyond any of them is refused as a
// whole, with a line that says why.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/image_file.h"
#include "platform/media_host.h"
#include "platform/status.h"

namespace media {

constexpr size_t kMaxPackedImageBytes = 3u << 20;
constexpr size_t kMaxPackedImages = 1000;
constexpr size_t kMaxPackedEntries = 4096;
constexpr uint64_t kMaxPackedTotalBytes = uint64_t{kMaxPackedImages} * kMaxPackedImageBytes;

/// One disk image inside a packed file.
struct PackedMember {
  std::string name;  // its path inside the packed file
  size_t index = 0;  // its place among the packed file's entries
};

/// The images a packed file holds, in name order; or why it is refused.
struct PackedListing {
  std::vector<PackedMember> images;
  std::string refusal;  // "" unless the packed file is refused
};

/// Lists the images in the packed file `file`.
PackedListing listPackedImages(const std::shared_ptr<platform::ImageFile>& file);
/// Lists the images in the packed file at `path`.
PackedListing listPackedImages(platform::MediaHost& host, const std::string& path);

/// One image of a packed file, unpacked only as far as it has been read:
/// the catalogue needs the first sectors of a disk, rarely the rest.
class PackedImageReader {
 public:
  /// Opens `member` of the packed file `file` into `out`; a Corrupt or
  /// TooLarge status, whose message says why, when it cannot be found or
  /// would unpack too far.
  static platform::Status open(const std::shared_ptr<platform::ImageFile>& file,
                               const PackedMember& member, std::unique_ptr<PackedImageReader>& out);
  ~PackedImageReader();
  /// The size of the image: the one the packed file declares, or, where it
  /// declares none, what unpacking it whole gave.
  size_t size() const { return size_; }
  /// Unpacks up to `end` (at most size()); a Corrupt status, whose message
  /// says why, when the packed data fail before it.
  platform::Status unpackTo(size_t end);
  /// The bytes unpacked so far.
  const uint8_t* data() const { return bytes_.get(); }
  size_t unpacked() const { return unpacked_; }

 private:
  PackedImageReader() = default;
  struct Archive;
  std::unique_ptr<Archive> archive_;
  std::string shown_;
  std::unique_ptr<uint8_t[]> bytes_;  // left uninitialised: pages come as they are filled
  size_t size_ = 0;
  size_t unpacked_ = 0;
  bool failed_ = false;
  std::string failure_;  // why, once failed_
};

}  // namespace media
