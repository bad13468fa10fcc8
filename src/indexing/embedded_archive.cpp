#include "indexing/embedded_archive.h"

#include <algorithm>
#include <string>

#include "indexing/arj_members.h"
#include "indexing/lzh_members.h"
#include "indexing/zip_members.h"
#include "platform/byte_view.h"

namespace indexing {

namespace {

/// Where the search for LZH and ARJ headers starts and ends: an .EXE's
/// code from behind its header to its image's end and the window behind
/// it; a .COM file's first 64 KiB.
struct Span {
  uint64_t from = 0, to = 0;
};

Span searchSpan(ArchiveBytes& in) {
  const uint64_t size = in.size();
  const std::string head = in.bytesAt(0, 28);
  const platform::ByteView h(reinterpret_cast<const uint8_t*>(head.data()), head.size());
  Span s;
  uint64_t imageEnd = 0;
  if (head.size() >= 28 && (head.compare(0, 2, "MZ") == 0 || head.compare(0, 2, "ZM") == 0)) {
    s.from = std::max<uint64_t>(28, uint64_t{h.u16(8)} * 16);
    const uint16_t lastPage = h.u16(2) & 0x1FF, pages = h.u16(4);
    imageEnd = uint64_t{pages} * 512 - (lastPage && pages ? 512 - lastPage : 0);
  }
  s.from = std::min(s.from, size);
  s.to = std::min({size, std::max(imageEnd, s.from) + kSearchBehindImage, s.from + kLongestSearch});
  return s;
}

bool sound(const WalkResult& w) { return w.end == WalkEnd::Complete && w.headers > 0; }

/// Bytes that may follow an LZH archive's end in a program that carries
/// one (a transfer's padding): LZH headers have only a byte sum to check
/// them by, so the archive must also close the file.
constexpr uint64_t kLzhTrailing = 1024;

}  // namespace

std::optional<EmbeddedArchive> findEmbeddedArchive(ArchiveBytes& in, size_t room,
                                                   size_t mostCandidates) {
  std::optional<EmbeddedArchive> found;
  if (std::optional<ZipEnd> end = findZipEnd(in, true)) {
    std::optional<uint64_t> start;
    WalkResult walk = walkZipDirectory(in, *end, room, start);
    if (sound(walk) && start) found = EmbeddedArchive{ArchiveKind::Zip, *start, std::move(walk)};
  }
  const Span span = searchSpan(in);
  const uint64_t to = found ? std::min(span.to, found->start) : span.to;
  if (to <= span.from) return found;
  // The bytes searched, with room for a header's first bytes at the end.
  const std::string bytes = in.bytesAt(span.from, static_cast<size_t>(to - span.from) + 7);
  const size_t last = static_cast<size_t>(to - span.from);
  size_t candidates = 0;
  for (size_t i = 0; i < last && candidates < mostCandidates; ++i) {
    const char c = bytes[i];
    const uint64_t at = span.from + i;
    if (c == '\x60' && i + 1 < bytes.size() && bytes[i + 1] == '\xea') {
      ++candidates;
      WalkResult walk = walkArjHeaders(in, at, room, true);
      if (sound(walk)) return EmbeddedArchive{ArchiveKind::Arj, at, std::move(walk)};
    }
    // An LZH method name such as -lh5- two bytes on.
    if (i + 6 < bytes.size() && bytes[i + 2] == '-' && bytes[i + 3] == 'l' && bytes[i + 6] == '-') {
      ++candidates;
      WalkResult walk = walkLzhHeaders(in, at, room);
      const bool closesFile = walk.members.size() >= room || in.size() - walk.stop <= kLzhTrailing;
      if (sound(walk) && closesFile) return EmbeddedArchive{ArchiveKind::Lzh, at, std::move(walk)};
    }
  }
  return found;
}

}  // namespace indexing
