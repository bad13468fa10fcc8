#pragma once
// Floppy images packed in a .zip, .7z, .tar or .gz, read through libarchive
// in memory: nothing is unpacked to disk. A packed file holds images when
// its members have the names of image files (any kind, raw or a sector
// image); a .gz holds one image, whatever it is called.
//
// Limits keep a hostile file from filling the memory or the time: an image
// unpacks to at most kMaxPackedImageBytes, a packed file names at most
// kMaxPackedEntries members and holds at most kMaxPackedImages images, and
// what it declares in all stays below kMaxPackedTotalBytes. A file beyond
// any of them is refused as a whole, with a line that says why.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

constexpr size_t kMaxPackedImageBytes = 3u << 20;
constexpr size_t kMaxPackedImages = 1000;
constexpr size_t kMaxPackedEntries = 4096;
constexpr uint64_t kMaxPackedTotalBytes = uint64_t{1} << 30;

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

/// Lists the images in the packed file at `path`.
PackedListing listPackedImages(const std::string& path);

/// Unpacks `member` of the packed file at `path` into `out`; false, with
/// the reason in `problem`, when it cannot be unpacked within the limits.
bool unpackPackedImage(const std::string& path, const PackedMember& member,
                       std::vector<uint8_t>& out, std::string& problem);

}  // namespace platform
