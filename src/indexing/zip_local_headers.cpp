// The local headers of a ZIP archive, one after the other, read by the
// decoder (libarchive's streaming ZIP reader, in the decoder's process).

#include <string>
#include <vector>

#include "indexing/member_names.h"
#include "indexing/zip_members.h"

namespace indexing {

namespace {

/// The archive's bytes as the decoder reads them.
class Bytes : public platform::ByteSource {
 public:
  explicit Bytes(ArchiveBytes& in) : in_(in) {}
  uint64_t size() override { return in_.size(); }
  int64_t readAt(uint64_t offset, void* out, size_t n) override {
    return static_cast<int64_t>(in_.readAt(offset, out, n));
  }

 private:
  ArchiveBytes& in_;
};

WalkEnd endOf(platform::StreamWalk::End end) {
  switch (end) {
    case platform::StreamWalk::End::Complete:
      return WalkEnd::Complete;
    case platform::StreamWalk::End::BadHeader:
      return WalkEnd::BadHeader;
    case platform::StreamWalk::End::FoundBadHeader:
      return WalkEnd::FoundBadHeader;
    case platform::StreamWalk::End::OutOfMemory:
      break;
  }
  return WalkEnd::OutOfMemory;
}

}  // namespace

WalkResult walkZipLocalHeaders(platform::Decoder& decoder, ArchiveBytes& in, uint64_t start,
                               size_t room) {
  Bytes bytes(in);
  const platform::StreamWalk found = decoder.walkZipLocalHeaders(bytes, start, room);
  WalkResult walk;
  walk.end = endOf(found.end);
  walk.headers = found.headers;
  for (const platform::StreamMember& m : found.members) {
    walk.members.push_back(
        {std::string(withoutArchivePath(m.name)), m.size, m.date, m.time, std::nullopt});
  }
  return walk;
}

}  // namespace indexing
