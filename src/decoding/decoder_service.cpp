/*
 * Serves requests from a frame channel one at a time: each is parsed, passed to the sector image,
 * packed file or zip functions, and answered with one result frame. While a packed file or archive
 * is being worked on, the same channel also carries read requests with their data, and unpacked
 * images that go out ahead of the result. A request is parsed to its end before its work starts,
 * and one that does not fit stops the service.
 */
#include "decoding/decoder_service.h"

#include <algorithm>

#include "decoding/packed_files.h"
#include "decoding/sector_images.h"
#include "decoding/zip_stream.h"
#include "host/decoder_wire.h"
#include "platform/disk_image_kind.h"

namespace decoding {

namespace {

namespace wire = host::wire;

/// The largest request: a sector image and its sectors.
constexpr size_t kMostRequest = 2 * platform::kMaxSectorImageFile + platform::kMaxDecodedBytes;

/// The file of a request, read through the program, a piece at a time.
class RemoteFile : public platform::ByteSource {
 public:
  RemoteFile(host::FrameChannel& channel, uint64_t size) : channel_(channel), size_(size) {}
  uint64_t size() override { return size_; }
  int64_t readAt(uint64_t offset, void* out, size_t n) override {
    if (failed_) return -1;
    // A long read is cut to the largest piece, so the caller may get fewer bytes than it asked for
    // and must go on from there.
    if (n > wire::kMostRead) n = wire::kMostRead;
    wire::Writer w;
    w.u64(offset).u32(static_cast<uint32_t>(n));
    uint8_t type = 0;
    std::string answer;
    if (!channel_.write(wire::kRead, w.take()) || !channel_.read(type, answer, n + 16) ||
        type != wire::kData) {
      // After a broken exchange the two sides may be out of step, so every later read fails at
      // once. An answer that merely says the read failed does not set this.
      failed_ = true;
      return -1;
    }
    wire::Reader r(answer);
    uint8_t ok = 0;
    std::string bytes;
    if (!r.u8(ok) || !r.bytes(bytes, n) || !r.atEnd() || !ok) return -1;
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(out));
    return static_cast<int64_t>(bytes.size());
  }

 private:
  host::FrameChannel& channel_;
  uint64_t size_;
  bool failed_ = false;
};

bool knownSectorKind(uint8_t kind) {
  // The number is bounded before it is cast to the enumeration and asked about.
  return kind <= static_cast<uint8_t>(platform::DiskImageKind::Packed) &&
         platform::isSectorImageKind(static_cast<platform::DiskImageKind>(kind));
}

/// The answer to one request; false when it makes no sense.
/// (A decoding's sectors go to `decoded`, to follow the result as they are.)
bool answer(uint8_t type, const std::string& request, host::FrameChannel& channel,
            ImageFiles& files, std::string& result, platform::DecodedSectorImage& decoded) {
  wire::Reader r(request);
  switch (type) {
    case wire::kDecode: {
      uint8_t kind = 0;
      std::vector<uint8_t> image;
      if (!r.u8(kind) || !knownSectorKind(kind) || !r.bytes(image, platform::kMaxSectorImageFile) ||
          !r.atEnd()) {
        return false;
      }
      decoded = decodeSectorImageAt(files.put(image), static_cast<platform::DiskImageKind>(kind));
      result = wire::decodedToWire(decoded);
      return true;
    }
    case wire::kWrite: {
      uint8_t kind = 0;
      platform::SectorGeometry g;
      uint32_t count = 0;
      // The count is held to the sectors that fit the geometry before a vector is sized by it:
      // with g.bytes() at 1474560 and 512-byte sectors, at most 2880.
      if (!r.u8(kind) || !knownSectorKind(kind) || !r.u32(g.cylinders) || !r.u32(g.heads) ||
          !r.u32(g.sectors) || !r.u32(g.sectorBytes) || !r.u32(g.firstSector) || !g.plausible() ||
          !r.u32(count) || count > g.bytes() / g.sectorBytes) {
        return false;
      }
      std::vector<platform::LogicalSector> sectors(count);
      for (platform::LogicalSector& s : sectors) {
        if (!r.u32(s.first) || !r.bytes(s.second, g.sectorBytes)) return false;
      }
      std::vector<uint8_t> image, rewritten;
      if (!r.bytes(image, platform::kMaxSectorImageFile) || !r.atEnd()) return false;
      const std::string name = files.put(image);
      std::string why =
          writeSectorImageAt(name, static_cast<platform::DiskImageKind>(kind), g, sectors);
      // The writer changes the file under its name, so the new image is fetched back from there.
      // Whatever goes wrong, the answer carries a reason and no bytes.
      if (why.empty() && !files.take(name, platform::kMaxSectorImageFile, rewritten)) {
        why = "the written image cannot be read";
      }
      if (why.empty() && rewritten.empty()) why = "the written image is empty";
      if (!why.empty()) rewritten.clear();
      result = wire::writtenToWire(why, rewritten);
      return true;
    }
    case wire::kList:
    case wire::kUnpackMany:
    case wire::kUnpack: {
      std::string name;
      uint64_t size = 0;
      if (!r.bytes(name, 4096) || !r.u64(size)) return false;
      RemoteFile file(channel, size);
      // Images met on the way go out as they come.
      bool sent = true;
      auto keep = [&](size_t index, const platform::Status& status, std::vector<uint8_t>&& bytes) {
        // After one failed write no further image is sent, though the walk itself goes on; the
        // false then returned ends the service.
        sent = sent && channel.write(wire::kImage, wire::imageToWire(index, status, bytes));
      };
      if (type == wire::kList) {
        uint64_t keepBytes = 0;
        if (!r.u64(keepBytes) || !r.atEnd()) return false;
        result =
            wire::listingToWire(listPackedImages(file, name, static_cast<size_t>(keepBytes), keep));
        return sent;
      }
      if (type == wire::kUnpackMany) {
        uint64_t keepBytes = 0;
        uint32_t count = 0;
        if (!r.u64(keepBytes) || !r.u32(count) || count > platform::kMaxPackedImages) return false;
        std::vector<platform::PackedMember> members(count);
        for (platform::PackedMember& m : members) {
          uint32_t index = 0;
          if (!r.bytes(m.name, 4096) || !r.u32(index)) return false;
          m.index = index;
        }
        if (!r.atEnd()) return false;
        // unpackImages passes through the file once, looking only for the next member in the list.
        // Given indexes 5 and 2 in that order, it would be past 2 by the time it looked for it.
        std::sort(members.begin(), members.end(),
                  [](const auto& x, const auto& y) { return x.index < y.index; });
        unpackImages(file, name, members, static_cast<size_t>(keepBytes), keep);
        // The images have already gone out in frames of their own. The string is shared by all
        // requests, so an earlier result must not be sent again.
        result.clear();
        return sent;
      }
      platform::PackedMember member;
      uint32_t index = 0;
      if (!r.bytes(member.name, 4096) || !r.u32(index) || !r.atEnd()) return false;
      member.index = index;
      std::vector<uint8_t> bytes;
      platform::Status status = unpackImage(file, name, member, bytes);
      result = wire::unpackedToWire(status, bytes);
      return true;
    }
    case wire::kZipWalk: {
      uint64_t size = 0, start = 0;
      uint32_t room = 0;
      if (!r.u64(size) || !r.u64(start) || !r.u32(room) || !r.atEnd()) return false;
      RemoteFile file(channel, size);
      result = wire::walkToWire(walkZipLocalHeaders(file, start, room));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

int serveDecoderRequests(host::FrameChannel& channel, ImageFiles& files) {
  uint8_t type = 0;
  std::string request, result;
  platform::DecodedSectorImage decoded;
  while (channel.read(type, request, kMostRequest)) {
    // Sectors follow every result frame, so those of an earlier decoding must be gone before
    // another kind of request is answered.
    decoded = platform::DecodedSectorImage{};
    const bool sound = answer(type, request, channel, files, result, decoded);
    // Cleared before the outcome is looked at, so no request leaves its image behind for the next.
    files.clear();
    // A request that makes no sense gets no result frame; the return value alone tells of it.
    if (!sound) return 2;
    // An answer that cannot be written is treated like the end of input: nobody is left to serve.
    if (!channel.write(wire::kResult, result, wire::sectorsOf(decoded))) return 0;
  }
  return 0;
}

}  // namespace decoding
