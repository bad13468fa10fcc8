#pragma once
// The decoder of hostile files: the outside code (libdsk, libarchive) that
// reads sector images, packed files of images and the local headers of ZIP
// archives. None of it was written for hostile input, so the host runs it
// in a process of its own that holds no rights (host/decoder_process.h);
// the media and the indexing ask it through this interface, handing it the
// bytes of the files as it asks for them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sector_codec.h"
#include "platform/status.h"

namespace platform {

/// The bytes of one file, read at any place.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t size() = 0;
  /// Copies up to `n` bytes from `offset` into `out`: how many came (fewer
  /// at the end), -1 when the file cannot be read there.
  virtual int64_t readAt(uint64_t offset, void* out, size_t n) = 0;
};

// A packed file that would unpack to more than these is refused as a whole:
// an image unpacks to at most kMaxPackedImageBytes, a packed file names at
// most kMaxPackedEntries members and holds at most kMaxPackedImages images,
// and what it declares in all stays within kMaxPackedTotalBytes.
constexpr size_t kMaxPackedImageBytes = 3u << 20;
constexpr size_t kMaxPackedImages = 1000;
constexpr size_t kMaxPackedEntries = 4096;
constexpr uint64_t kMaxPackedTotalBytes = uint64_t{kMaxPackedImages} * kMaxPackedImageBytes;

/// One disk image inside a packed file.
struct PackedMember {
  std::string name;  // its path inside the packed file
  size_t index = 0;  // its place among the packed file's entries
  bool operator==(const PackedMember&) const = default;
};

/// The images a packed file holds, in name order; or why it is refused.
struct PackedListing {
  std::vector<PackedMember> images;
  std::string refusal;  // "" unless the packed file is refused
  /// True when it is read from its start to reach any image (a tar, a
  /// gzip, a 7z), so that images are best unpacked several in one reading.
  bool readFromStart = false;
};

/// Takes an image unpacked on the way: its index among the packed file's
/// entries (PackedMember::index), how its unpacking ended and its bytes.
using UnpackedImageSink =
    std::function<void(size_t index, const Status& status, std::vector<uint8_t>&& bytes)>;

/// One member of an archive as its local header gives it.
struct StreamMember {
  std::string name;   // as stored, with the path inside the archive
  uint32_t size = 0;  // unpacked size
  uint16_t date = 0;  // packed DOS date
  uint16_t time = 0;  // packed DOS time
};

/// What a walk over an archive's local headers gathered.
struct StreamWalk {
  enum class End { Complete, BadHeader, FoundBadHeader, OutOfMemory };
  std::vector<StreamMember> members;  // the regular files, in archive order
  End end = End::Complete;
  size_t headers = 0;  // headers read whole
};

class Decoder : public SectorImageCodec {
 public:
  /// The images in the packed file `file`, whose name is `name` (a .gz
  /// holds one image, named after the packed file).
  /// A packed file that is read from its start to reach any image (a
  /// tar, a gzip, a 7z: all but a zip) hands each image it meets to `keep`
  /// on the way, as long as they come to at most `keepBytes` in all, so
  /// that it need not be read again for them.
  virtual PackedListing listPackedImages(ByteSource& file, const std::string& name,
                                         size_t keepBytes = 0,
                                         const UnpackedImageSink& keep = {}) = 0;
  /// The whole of the image `member` of the packed file `file` (named
  /// `name`), into `out`; a Corrupt or TooLarge status, whose message says
  /// why, when it cannot be found or would unpack too far.
  virtual Status unpackImage(ByteSource& file, const std::string& name, const PackedMember& member,
                             std::vector<uint8_t>& out) = 0;
  /// Unpacks `members` (in the order of their indexes) in one reading of
  /// the packed file, handing each to `keep`, until their bytes come to
  /// more than `keepBytes` (the first always comes).
  virtual void unpackImages(ByteSource& file, const std::string& name,
                            const std::vector<PackedMember>& members, size_t keepBytes,
                            const UnpackedImageSink& keep) = 0;
  /// The members of the ZIP archive `archive` from its local header at
  /// `start` on, one after the other, at most `room` of them.
  virtual StreamWalk walkZipLocalHeaders(ByteSource& archive, uint64_t start, size_t room) = 0;
};

}  // namespace platform
