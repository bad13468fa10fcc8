#pragma once
// What the programs and the decoder process say to each other over their
// pipes: frames of a type byte, a 32-bit length and that many bytes, and
// the fields inside them, little-endian, every length checked against what
// is left. The program reads everything the decoder says as it reads a
// hostile file: a decoder taken over by a hostile image could say anything.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/decoder.h"

namespace host::wire {

/// The frames, by their type byte.
enum Frame : uint8_t {
  // The program's requests, each answered by a Result.
  kDecode = 1,      // kind, image bytes
  kWrite = 2,       // kind, geometry, sectors, image bytes
  kList = 3,        // name, size of the packed file, bytes of images to keep
  kUnpack = 4,      // name, size, member
  kZipWalk = 5,     // size, start, room
  kData = 6,        // the answer to a Read: a flag and the bytes
  kUnpackMany = 7,  // name, size, bytes to keep, members
  // The decoder's.
  kResult = 0x81,
  kRead = 0x82,   // offset, length: bytes of the file of the request
  kImage = 0x83,  // an image unpacked on the way: its index, how it ended, its bytes
};

/// The most bytes one Read asks for.
constexpr uint32_t kMostRead = 1u << 20;

/// Fields written one after the other.
class Writer {
 public:
  Writer& u8(uint8_t v);
  Writer& u16(uint16_t v);
  Writer& u32(uint32_t v);
  Writer& u64(uint64_t v);
  /// A length (32-bit) and the bytes.
  Writer& bytes(std::string_view b);
  Writer& bytes(const std::vector<uint8_t>& b) {
    return bytes(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
  }
  /// A text, cut to `most` bytes.
  Writer& text(const std::string& t, size_t most);
  std::string& take() { return out_; }

 private:
  std::string out_;
};

/// Fields read one after the other; every read fails once one has failed.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool u8(uint8_t& v);
  bool u16(uint16_t& v);
  bool u32(uint32_t& v);
  bool u64(uint64_t& v);
  /// A length and the bytes, at most `most` of them.
  bool bytes(std::string& out, size_t most);
  bool bytes(std::vector<uint8_t>& out, size_t most);
  /// A text of at most `most` bytes, each byte below 20h or above 7Eh
  /// turned into "?" when `printable`.
  bool text(std::string& out, size_t most, bool printable = true);
  bool atEnd() const { return ok_ && at_ == in_.size(); }
  /// The bytes not read yet.
  size_t left() const { return ok_ ? in_.size() - at_ : 0; }
  bool ok() const { return ok_; }

 private:
  bool take(size_t n, std::string_view& out);
  std::string_view in_;
  size_t at_ = 0;
  bool ok_ = true;
};

// The results, encoded by the decoder and read back by the program.

/// The result of a decoding but its sectors, which follow it in the frame
/// (see sectorsOf).
std::string decodedToWire(const platform::DecodedSectorImage& image);
/// The sectors that follow the result of a decoding.
std::string_view sectorsOf(const platform::DecodedSectorImage& image);
/// False for anything that is not a consistent result (the sectors are the
/// layout's bytes, the notes and the failure are short lines of text). The
/// sectors are copied into memory that `allocate` gives for their size.
bool decodedFromWire(std::string_view wire, platform::DecodedSectorImage& out,
                     const std::function<std::shared_ptr<uint8_t>(size_t)>& allocate);

std::string listingToWire(const platform::PackedListing& listing);
bool listingFromWire(std::string_view wire, platform::PackedListing& out);

std::string unpackedToWire(const platform::Status& status, const std::vector<uint8_t>& bytes);
bool unpackedFromWire(std::string_view wire, platform::Status& status, std::vector<uint8_t>& out);

/// An image frame: its entry's index, then as unpackedToWire.
std::string imageToWire(size_t index, const platform::Status& status,
                        const std::vector<uint8_t>& bytes);
bool imageFromWire(std::string_view wire, size_t& index, platform::Status& status,
                   std::vector<uint8_t>& out);

std::string walkToWire(const platform::StreamWalk& walk);
bool walkFromWire(std::string_view wire, size_t room, platform::StreamWalk& out);

/// The result of a write: "" and the new bytes, or why not.
std::string writtenToWire(const std::string& why, const std::vector<uint8_t>& rewritten);
bool writtenFromWire(std::string_view wire, std::string& why, std::vector<uint8_t>& rewritten);

}  // namespace host::wire
