/*
 * Picks the member walk by what the file starts with, not by its extension, so a misnamed archive
 * is still read. Unrecognised files fall to the ARC walk for its message.
 */
#include "indexing/archive_members.h"

#include <memory>

#include "indexing/arc_members.h"
#include "indexing/archive_kind.h"
#include "indexing/arj_members.h"
#include "indexing/zip_lzh_members.h"

namespace indexing {

AfterArchive addArchiveMembers(program::Program& p, const std::string& pattern, const char* name) {
  // Swaps the three-character wildcard for the name: A:\UTIL\*.* and X.ZIP give A:\UTIL\X.ZIP.
  std::string path = pattern.substr(0, pattern.size() >= 3 ? pattern.size() - 3 : 0) + name;
  if (!p.os.fileExists(path)) return addArcMembers(p, pattern, name);
  std::unique_ptr<platform::File> in = p.os.open(path, platform::OpenMode::Read);
  if (!in) {
    p.con.printf("Unable to open %s\n", path.c_str());
    return AfterArchive::Stop;
  }
  char head[kSignatureBytes];
  size_t got = in->read(head, sizeof head);
  // Closed before the walk is called, which opens the archive again from its start.
  in->close();
  switch (archiveKindOf(std::string_view(head, got))) {
    case ArchiveKind::Zip:
      return addZipOrLzhMembers(p, path, ArchiveKind::Zip);
    case ArchiveKind::Lzh:
      return addZipOrLzhMembers(p, path, ArchiveKind::Lzh);
    case ArchiveKind::Arj:
      return addArjMembers(p, path);
    default:
      return addArcMembers(p, pattern, name);
  }
}

}  // namespace indexing
