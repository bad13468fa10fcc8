/*
 * Pairs the files of an old reading with those appended by a new one, both held in the same
 * catalogue table and split at `firstNew`. Names are compared first because that is cheap, then
 * the homes that `homeOf` works out.
 */
#include "indexing/comment_carry_over.h"

#include <cstring>
#include <string_view>

namespace indexing {

namespace {

using catalogue::Catalogue;
using catalogue::FileEntry;

/// Where a file lives: its directory's path and, for a member, its archive.
struct Home {
  std::string_view path;
  const FileEntry* archive = nullptr;
};

Home homeOf(const Catalogue& cat, const FileEntry& f) {
  Home h;
  uint16_t dir = f.dir;
  // A member's `dir` is the file number of its archive, not a directory number, so the directory
  // is reached through the archive's own entry.
  if (f.isArcMember() && f.dir < cat.fileCount()) {
    h.archive = &cat.file(f.dir);
    dir = h.archive->dir;
  }
  if (dir < cat.dirCount()) h.path = cat.text(cat.dirs[dir].path);
  return h;
}

bool sameName(const FileEntry& a, const FileEntry& b) {
  return std::strcmp(a.name, b.name) == 0 && std::strcmp(a.ext, b.ext) == 0;
}

bool matches(const Catalogue& cat, const FileEntry& old, const Home& oldHome,
             const FileEntry& fresh) {
  if (!sameName(old, fresh)) return false;
  Home freshHome = homeOf(cat, fresh);
  if (oldHome.path != freshHome.path) return false;
  bool oldMember = old.isArcMember(), freshMember = fresh.isArcMember();
  if (oldMember && freshMember) {
    return oldHome.archive && freshHome.archive && sameName(*oldHome.archive, *freshHome.archive);
  }
  if (oldMember != freshMember) return old.size == fresh.size && old.date == fresh.date;
  return true;
}

}  // namespace

void carryOverComments(Catalogue& cat, uint16_t oldVolume, uint16_t firstNew) {
  for (uint16_t i = 0; i < firstNew && i < cat.fileCount(); ++i) {
    const FileEntry& old = cat.file(i);
    if (old.volumeIndex() != oldVolume || (!old.comment && !old.category)) continue;
    Home oldHome = homeOf(cat, old);
    for (uint16_t j = firstNew; j < cat.fileCount(); ++j) {
      FileEntry& fresh = cat.file(j);
      if (!matches(cat, old, oldHome, fresh)) continue;
      // Zero means none, so an old file with just a category leaves the new comment alone. When
      // several old files match, the last one's values stay.
      if (old.comment) fresh.comment = old.comment;
      if (old.category) fresh.category = old.category;
    }
  }
}

}  // namespace indexing
