#include "indexing/directory_scan.h"

#include <cstring>
#include <optional>

#include "indexing/directory_search.h"
#include "indexing/scan_limits.h"
#include "program/program.h"

namespace indexing {

namespace {

constexpr char kBell = 7;

void outOfMemory(program::Program& p) {
  p.con.printf("%cOut of memory in routine drvifl\n", kBell);
}

/// True for "A:\\": the root of a drive.
bool isRoot(const std::string& dir) { return dir.size() == 3; }

}  // namespace

void scanDirectoryTree(program::Program& p, const std::string& dir) {
  catalogue::Catalogue& cat = p.cat;
  const std::string pattern = dir + "*.*";
  if (scanStopped(p)) return;

  std::optional<std::string> files = searchDirectory(p, pattern, kFileMode);
  if (!files) return outOfMemory(p);
  if (scanStopped(p)) return;
  if (files->empty()) p.con.printf("No files found in %s\n", pattern.c_str());

  std::optional<std::string> list = searchDirectory(p, pattern, kSubdirectoryMode);
  if (!list) return outOfMemory(p);
  if (scanStopped(p)) return;
  if ((*list)[0] == '\0') {
    // A subdirectory always lists "." and ".."; only a root can be empty.
    // Drives that leave the two out must not make every leaf report.
    if (isRoot(dir)) p.con.printf("No subdirectories in %s\n", pattern.c_str());
    return;
  }

  for (const char* name = list->c_str(); *name; name += std::strlen(name) + 1) {
    if (scanStopped(p)) return;
    if (name[0] == '.') continue;
    std::string sub = dir + name;
    // The subdirectory's own search pattern must fit the work buffers, and
    // its path (without the drive) a subdirectory entry.
    if (sub.size() + 1 + 3 > kMaxScanPath) {
      p.con.printf("%cPath too long, subdirectory not entered: %s\n", kBell, sub.c_str());
      continue;
    }
    if (cat.dirCount + 1u >= subdirLimit(p)) {
      p.con.printf("Reached limit of %d subdirectories\n", p.cfg.maxSubdirs);
      return;
    }
    cat.dirPath[cat.dirCount].set(std::string_view(sub).substr(2));
    cat.dirVolume[cat.dirCount] = cat.volumeCount;
    sub += '\\';
    p.indexing.currentDir = cat.dirCount;
    ++cat.dirCount;
    scanDirectoryTree(p, sub);
  }
}

}  // namespace indexing
