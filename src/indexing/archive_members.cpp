#include "indexing/archive_members.h"

#include <cstring>
#include <optional>

#include "indexing/arc_members.h"
#include "indexing/archive_bytes.h"
#include "indexing/archive_kind.h"
#include "indexing/arj_members.h"
#include "indexing/embedded_archive.h"
#include "indexing/lzh_members.h"
#include "indexing/member_append.h"
#include "indexing/zip_members.h"

namespace indexing {

namespace {

/// The largest program searched in memory; a larger one is searched where
/// it lies, trying fewer places, as each may mean reading it again.
constexpr uint64_t kProgramInMemory = 16u << 20;
constexpr size_t kCandidatesOnMedium = 16;

/// The extension of a name as the directory search gives it ("" for none).
const char* extensionOf(const char* name) {
  const char* dot = std::strchr(name, '.');
  return dot ? dot + 1 : "";
}

}  // namespace

ScanStep addArchiveMembers(program::Program& p, const std::string& pattern, const char* name) {
  std::string path = pattern.substr(0, pattern.size() >= 3 ? pattern.size() - 3 : 0) + name;
  const bool program = isProgramExtension(extensionOf(name));
  // Only a regular file is opened: a pipe or a device would never end.
  if (!p.os.fileExists(path)) {
    return program ? ScanStep::GoOn : addArcMembers(p, pattern, name);
  }
  const uint16_t archiveIndex = static_cast<uint16_t>(p.cat.fileCount() - 1);
  FileBytes in(p.os, path, &p.indexing.diskProblems);
  if (!in.open()) {
    p.con.printf("Unable to open %s\n", path.c_str());
    return ScanStep::Stop;
  }
  const size_t room = memberRoom(p);
  if (program) {
    // A program that carries no sound archive is just a program. The search
    // reads here and there: a program of a usual size is searched in memory.
    std::optional<EmbeddedArchive> found;
    if (in.size() <= kProgramInMemory) {
      MemoryBytes copy(in.bytesAt(0, static_cast<size_t>(in.size())));
      found = findEmbeddedArchive(copy, room);
    } else {
      found = findEmbeddedArchive(in, room, kCandidatesOnMedium);
    }
    return found ? appendMembers(p, path, archiveIndex, found->walk) : ScanStep::GoOn;
  }
  switch (archiveKindOf(in.bytesAt(0, kSignatureBytes))) {
    case ArchiveKind::Zip:
      return appendMembers(p, path, archiveIndex, walkZip(p.os.decoder(), in, room, true));
    case ArchiveKind::Lzh:
      return appendMembers(p, path, archiveIndex, walkLzhHeaders(in, 0, room));
    case ArchiveKind::Arj:
      return appendMembers(p, path, archiveIndex, walkArjHeaders(in, 0, room));
    case ArchiveKind::Arc:
      break;
    case ArchiveKind::Unknown:
      // A ZIP archive with other bytes in front, found as unzip finds it.
      if (findZipEnd(in, false))
        return appendMembers(p, path, archiveIndex, walkZip(p.os.decoder(), in, room, false));
      break;
  }
  return addArcMembers(p, pattern, name);
}

}  // namespace indexing
