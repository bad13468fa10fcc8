/*
 * Walks a drive depth first, each call of walkFrom adding to one shared DriveWalk. Directories and
 * files both enter paths; only files that open get contents.
 */
#include "support/drive_walk.h"

namespace platform {

namespace {

void walkFrom(Drive& d, const std::string& dir, int depth, const WalkLimits& limits,
              DriveWalk& walk) {
  if (depth > limits.maxDepth) {
    walk.endless = true;
    return;
  }
  auto search = d.findFirst(dir + "*.*", limits.attributes);
  if (!search) return;
  FoundEntry e;
  // Subdirectories wait until the search ends, so a directory's whole listing comes before its
  // children's entries.
  std::vector<std::string> subdirs;
  while (search->next(e)) {
    const std::string name = e.name;
    // Skips every name that starts with a dot; entering . or .. would recurse until maxDepth.
    if (name.empty() || name[0] == '.') continue;
    const std::string path = dir + name;
    walk.paths.push_back(path);
    if (e.attributes & kDirectory) {
      subdirs.push_back(name);
      continue;
    }
    auto f = d.open(path, OpenMode::Read);
    if (!f) continue;
    std::string bytes;
    char buffer[512];
    size_t n;
    while ((n = f->read(buffer, sizeof buffer)) > 0) {
      bytes.append(buffer, n);
      // With a size of 600, a second full buffer makes 1024 bytes and ends the reading.
      if (limits.withinEntrySize && bytes.size() > e.size) {
        walk.overran.push_back(path);
        break;
      }
    }
    f->getByte();  // past the end, too
    walk.contents[path] = std::move(bytes);
  }
  for (const std::string& s : subdirs) walkFrom(d, dir + s + "\\", depth + 1, limits, walk);
}

}  // namespace

DriveWalk walkDrive(Drive& drive, const WalkLimits& limits) {
  DriveWalk walk;
  walkFrom(drive, "\\", 0, limits, walk);
  return walk;
}

}  // namespace platform
