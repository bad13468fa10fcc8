#include "indexing/archive_kind.h"

#include <cstring>

namespace indexing {

namespace {

/// An LZH method name at offset 2: "-lh?-" or "-lz?-".
bool lzhMethodAt2(std::string_view head) {
  if (head.size() < kSignatureBytes) return false;
  return head[2] == '-' && head[3] == 'l' && (head[4] == 'h' || head[4] == 'z') && head[6] == '-';
}

}  // namespace

bool isArchiveExtension(const char* ext) {
  for (const char* known : {"ARC", "ARK", "PAK", "ZIP", "LZH", "LHA", "LZS", "ARJ"}) {
    if (std::strcmp(ext, known) == 0) return true;
  }
  return isProgramExtension(ext);
}

bool isProgramExtension(const char* ext) {
  return std::strcmp(ext, "EXE") == 0 || std::strcmp(ext, "COM") == 0;
}

ArchiveKind archiveKindOf(std::string_view head) {
  // First, as an LZH header's size byte may be 1Ah, the ARC mark.
  if (lzhMethodAt2(head)) return ArchiveKind::Lzh;
  if (head.size() >= 1 && head[0] == '\x1a') return ArchiveKind::Arc;
  if (head.size() >= 2 && head[0] == '\x60' && head[1] == '\xea') return ArchiveKind::Arj;
  // A member's local header, the end record alone (an empty archive), or
  // the mark a spanned archive starts with.
  if (head.size() >= 4 && head.substr(0, 2) == "PK") {
    std::string_view tag = head.substr(2, 2);
    if (tag == "\x03\x04" || tag == "\x05\x06" || tag == "\x07\x08" || tag == "00") {
      return ArchiveKind::Zip;
    }
  }
  return ArchiveKind::Unknown;
}

}  // namespace indexing
