#include "indexing/directory_scan.h"

#include <string>
#include <vector>

#include "indexing/directory_search.h"
#include "indexing/scan_limits.h"
#include "platform/screen_code.h"
#include "program/program.h"

namespace indexing {

namespace {

using platform::kBell;

/// True for "A:\\": the root of a drive.
bool isRoot(const std::string& dir) { return dir.size() == 3; }

}  // namespace

void scanDirectoryTree(program::Program& p, const std::string& dir) {
  catalogue::Catalogue& cat = p.cat;
  const std::string pattern = dir + "*.*";
  if (scanStopped(p)) return;

  const FileSearch files = catalogueFiles(p, pattern);
  if (scanStopped(p)) return;
  if (files == FileSearch::NoFiles) p.con.printf("No files found in %s\n", pattern.c_str());

  const std::vector<std::string> subdirectories = listSubdirectories(p, pattern);
  if (scanStopped(p)) return;
  if (subdirectories.empty()) {
    // A subdirectory always lists "." and ".."; only a root can be empty.
    // Drives that leave the two out must not make every leaf report.
    if (isRoot(dir)) p.con.printf("No subdirectories in %s\n", pattern.c_str());
    return;
  }

  for (const std::string& name : subdirectories) {
    if (scanStopped(p)) return;
    if (name[0] == '.') continue;
    std::string sub = dir + name;
    // The subdirectory's own search pattern must fit the work buffers, and
    // its path (without the drive) a subdirectory entry.
    if (sub.size() + 1 + 3 > kMaxScanPath) {
      p.con.printfCodes("%cPath too long, subdirectory not entered: %s\n", kBell, sub.c_str());
      continue;
    }
    if (cat.dirCount() + 1u >= subdirLimit(p)) {
      p.indexing.limitReached = true;
      p.con.printf("Reached limit of %d subdirectories\n", p.cfg.maxSubdirs);
      return;
    }
    p.indexing.currentDir =
        cat.appendSubdirectory(cat.volumeCount(), std::string_view(sub).substr(2));
    sub += '\\';
    scanDirectoryTree(p, sub);
  }
}

}  // namespace indexing
