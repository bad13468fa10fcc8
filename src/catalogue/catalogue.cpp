#include "catalogue/catalogue.h"

#include <cstring>
#include <numeric>
#include <unordered_map>

namespace catalogue {

namespace {

/// Makes a new pool of the texts still in use when the old one holds more
/// than twice their bytes (as after a disk with many comments is removed),
/// so that the pool never grows far beyond what the catalogue holds.
void keepTextsInUse(Catalogue& cat) {
  size_t used = 0;
  for (const DirEntry& d : cat.dirs) used += d.path.length + 1;
  for (const FileEntry& f : cat.files) {
    if (f.comment) used += f.comment.length + 1;
    if (f.category) used += f.category.length + 1;
  }
  if (cat.texts.size() <= 2 * used + 65536) return;
  TextPool fresh;
  fresh.reserve(used);
  std::unordered_map<uint32_t, TextId> moved;  // by old offset: a shared text stays shared
  auto move = [&](TextId& id) {
    if (!id) return;
    auto [at, isNew] = moved.try_emplace(id.offset);
    if (isNew) at->second = fresh.add(cat.texts.view(id));
    id = at->second;
  };
  for (DirEntry& d : cat.dirs) move(d.path);
  for (FileEntry& f : cat.files) {
    move(f.comment);
    move(f.category);
  }
  cat.texts = std::move(fresh);
}

}  // namespace

void createRootEntry(Catalogue& cat) {
  cat.dirs.clear();
  cat.dirs.push_back(DirEntry{0, cat.addText("Root")});
}

bool tablesSizedFor(const Catalogue& cat, uint16_t maxFiles, uint16_t maxDisks,
                    uint16_t maxSubdirs) {
  // Entry 0 "Root" always needs its slot.
  if (maxSubdirs == 0) maxSubdirs = 1;
  return cat.maxSubdirs() != 0 && cat.maxFiles() == maxFiles && cat.maxDisks() == maxDisks &&
         cat.maxSubdirs() == maxSubdirs;
}

void allocateCatalogue(Catalogue& cat, uint16_t maxFiles, uint16_t maxDisks, uint16_t maxSubdirs) {
  if (tablesSizedFor(cat, maxFiles, maxDisks, maxSubdirs)) return;
  if (maxSubdirs == 0) maxSubdirs = 1;
  freeCatalogue(cat);
  cat.capacity = CatalogueLimits{maxFiles, maxDisks, maxSubdirs};
  // The tables take their full size now, as the maxima ask, so that adding
  // to them never moves them.
  cat.volumes = std::vector<VolumeEntry>();
  cat.volumes.reserve(maxDisks);
  cat.dirs = std::vector<DirEntry>();
  cat.dirs.reserve(maxSubdirs);
  cat.files = std::vector<FileEntry>();
  cat.files.reserve(maxFiles);
  cat.order = std::vector<uint16_t>();
  cat.order.reserve(maxFiles);
  createRootEntry(cat);
  assertConsistent(cat);
}

void freeCatalogue(Catalogue& cat) {
  cat.volumes.clear();
  cat.dirs.clear();
  cat.files.clear();
  cat.order.clear();
  cat.texts.clear();
  cat.notes.clear();
}

std::optional<uint16_t> findVolume(const Catalogue& cat, const char* name) {
  if (std::strlen(name) != 11) return std::nullopt;
  for (uint16_t i = 0; i < cat.volumeCount(); ++i) {
    if (std::memcmp(cat.volumes[i].name, name, 11) == 0) return i;
  }
  return std::nullopt;
}

std::string padVolumeName(const std::string& typed) {
  std::string padded = typed.substr(0, 11);
  padded.resize(11, ' ');
  return padded;
}

std::string_view unpaddedVolumeName(std::string_view padded) {
  while (!padded.empty() && padded.back() == ' ') padded.remove_suffix(1);
  return padded;
}

bool removeVolume(Catalogue& cat, const char* name) {
  assertConsistent(cat);
  std::optional<uint16_t> found = findVolume(cat, name);
  if (!found) return false;
  const uint16_t v = *found;
  cat.volumes.erase(cat.volumes.begin() + v);

  // The files of the disk go; those after them move down, their volume
  // index (and a member's archive index) with them.
  uint16_t removed = 0;
  size_t kept = 0;
  for (FileEntry& f : cat.files) {
    const uint16_t vi = f.volumeIndex();
    if (vi == v) {
      ++removed;
      continue;
    }
    if (vi > v) {
      f.volume = static_cast<uint16_t>((f.volume & ARC_MEMBER) | (vi - 1));
      if (f.isArcMember()) f.dir = static_cast<uint16_t>(f.dir - removed);
    }
    cat.files[kept++] = f;
  }
  cat.files.resize(kept);
  // A sort order does not survive a removal.
  cat.order.resize(kept);
  std::iota(cat.order.begin(), cat.order.end(), uint16_t{0});

  // Its subdirectories (never entry 0) go the same way, and the files that
  // lay behind them come nearer the front.
  uint16_t gone = 0, first = 0;
  size_t keptDirs = 1;
  for (size_t i = 1; i < cat.dirs.size(); ++i) {
    DirEntry d = cat.dirs[i];
    if (d.volume == v) {
      if (gone == 0) first = static_cast<uint16_t>(i);
      ++gone;
      continue;
    }
    if (d.volume > v) --d.volume;
    cat.dirs[keptDirs++] = d;
  }
  cat.dirs.resize(keptDirs);
  if (gone > 0) {
    for (FileEntry& f : cat.files) {
      if (!f.isArcMember() && f.dir >= first) f.dir = static_cast<uint16_t>(f.dir - gone);
    }
  }
  keepTextsInUse(cat);
  assertConsistent(cat);
  return true;
}

}  // namespace catalogue
