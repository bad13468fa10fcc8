#include "selection/sorting.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "program/program.h"

namespace selection {

using enum program::SortKey;

namespace {
// A merge sort keeps the order entries within bounds even when the key list
// makes the comparison inconsistent (the holder rule can do that).
template <typename Less>
void sortIndexes(uint16_t* first, uint16_t* last, Less less) {
  std::stable_sort(first, last, less);
}

int sign(long v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

int compareOptional(const catalogue::OwnedText& a, const catalogue::OwnedText& b, int d) {
  if (!a.present() && !b.present()) return 0;
  if (!a.present()) return -d;
  if (!b.present()) return d;
  return sign(compareText(a.c_str(), b.c_str())) * d;
}

/// The key-by-key comparison of two files `fa` and `fb` whose holders are
/// `ha` and `hb`. Disk names and subdirectory paths are compared through
/// `diskOrder` and `dirOrder` (each -1, 0 or 1), so that a sort can compare
/// ranks worked out once instead of the texts. Inlined into each caller so
/// that the sort's comparison stays one tight loop.
template <typename DiskOrder, typename DirOrder>
[[gnu::always_inline]] inline int compareByKeys(const program::SortKeys& sk, size_t keyCount, const catalogue::FileEntry& fa,
                  const catalogue::FileEntry& fb, const catalogue::FileEntry& ha,
                  const catalogue::FileEntry& hb, DiskOrder diskOrder, DirOrder dirOrder) {
  int counter = 0;
  for (size_t k = 0; k < keyCount; ++k) {
    int d = sk.directions[k];
    int r = 0;
    switch (sk.keys[k]) {
      case kFileName:
      case kExtension:
        if (counter == 2) {
          counter = 3;
          if (fb.isArcMember() && &hb == &fa) return -1;
          if (fa.isArcMember() && &ha == &fb) return 1;
        }
        r = sk.keys[k] == kFileName ? compareText(fa.name, fb.name) : compareText(fa.ext, fb.ext);
        if (r != 0) return sign(r) * d;
        break;
      case kDiskName:
        r = diskOrder();
        if (r != 0) return r * d;
        break;
      case kSubdirectory:
        r = dirOrder();
        if (r != 0) return r * d;
        break;
      case kSize:
        if (fa.size != fb.size) return (fa.size < fb.size ? -1 : 1) * d;
        break;
      case kDateTime:
        if (fa.date != fb.date) return (fa.date < fb.date ? -1 : 1) * d;
        if (fa.time != fb.time) return (fa.time < fb.time ? -1 : 1) * d;
        break;
      case kCategory:
        r = compareOptional(fa.category, fb.category, d);
        if (r != 0) return r;
        break;
      case kComment:
        r = compareOptional(fa.comment, fb.comment, d);
        if (r != 0) return r;
        break;
      case kArcName:
      case kArcExtension:
        r = sk.keys[k] == kArcName ? compareText(ha.name, hb.name) : compareText(ha.ext, hb.ext);
        if (r != 0) return sign(r) * d;
        ++counter;
        break;
      case kOnBackupDisk: {
        bool aThere = ha.volumeIndex() == sk.backupDisk;
        bool bThere = hb.volumeIndex() == sk.backupDisk;
        if (aThere) return bThere ? 0 : -1;
        if (bThere) return 1;
        break;
      }
      default:
        break;
    }
  }
  return 0;
}
}  // namespace

int compareText(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = static_cast<signed char>(*a);
    int cb = static_cast<signed char>(*b);
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
}

int compareFiles(const program::Program& p, uint16_t a, uint16_t b) {
  const catalogue::Catalogue& cat = p.cat;
  const program::SortKeys& sk = p.sort;
  const catalogue::FileEntry& ha = cat.holder(a);
  const catalogue::FileEntry& hb = cat.holder(b);
  return compareByKeys(
      sk, std::min<size_t>(sk.keyCount, sk.keys.size()), cat.file(a), cat.file(b), ha, hb,
      [&] { return sign(compareText(catalogue::volumeNameOf(cat, ha), catalogue::volumeNameOf(cat, hb))); },
      [&] { return sign(compareText(catalogue::dirPathOf(cat, ha), catalogue::dirPathOf(cat, hb))); });
}

int compareVolumes(const program::Program& p, uint16_t a, uint16_t b) {
  const catalogue::Catalogue& cat = p.cat;
  switch (p.sort.volumeOrder) {
    case program::VolumeOrder::ByName:
      return compareText(cat.volume(a).name, cat.volume(b).name);
    case program::VolumeOrder::ByFreeSpace: {
      uint32_t fa = cat.volume(a).freeBytes, fb = cat.volume(b).freeBytes;
      return fa > fb ? -1 : fa < fb ? 1 : 0;
    }
    case program::VolumeOrder::Catalogue:
      return 0;
  }
  return 0;
}

namespace {

/// What the comparison of one file reads, gathered once per sort: the file,
/// the file it stands for in listings, and the ranks of that holder's disk
/// name and subdirectory path among all disk names and paths.
struct SortEntry {
  const catalogue::FileEntry* file;
  const catalogue::FileEntry* holder;
  uint16_t diskRank;
  uint16_t dirRank;
};

/// Dense ranks of `texts` under compareText: equal texts share a rank, and
/// ranks order as the texts do.
std::vector<uint16_t> ranksOf(const std::vector<const char*>& texts) {
  std::vector<uint16_t> byText(texts.size());
  std::iota(byText.begin(), byText.end(), uint16_t{0});
  std::sort(byText.begin(), byText.end(),
            [&texts](uint16_t a, uint16_t b) { return compareText(texts[a], texts[b]) < 0; });
  std::vector<uint16_t> rank(texts.size());
  uint16_t r = 0;
  for (size_t k = 0; k < byText.size(); ++k) {
    if (k > 0 && compareText(texts[byText[k - 1]], texts[byText[k]]) != 0) ++r;
    rank[byText[k]] = r;
  }
  return rank;
}

int compareRanks(uint16_t a, uint16_t b) { return a < b ? -1 : a > b ? 1 : 0; }

/// compareFiles over gathered entries: the same result for every pair, with
/// disk names and subdirectory paths compared by rank.
int compareEntries(const program::SortKeys& sk, size_t keyCount, const SortEntry& ea, const SortEntry& eb) {
  return compareByKeys(sk, keyCount, *ea.file, *eb.file, *ea.holder, *eb.holder,
                       [&] { return compareRanks(ea.diskRank, eb.diskRank); },
                       [&] { return compareRanks(ea.dirRank, eb.dirRank); });
}

}  // namespace

void sortFiles(program::Program& p) {
  const catalogue::Catalogue& cat = p.cat;
  const program::SortKeys& sk = p.sort;
  const uint16_t n = cat.fileCount;
  std::iota(p.cat.order.begin(), p.cat.order.begin() + n, uint16_t{0});
  const size_t keyCount = std::min<size_t>(sk.keyCount, sk.keys.size());
  const auto uses = [&](uint16_t key) {
    return std::find(sk.keys.begin(), sk.keys.begin() + keyCount, key) != sk.keys.begin() + keyCount;
  };

  // A name or path absent from the tables compares as "", ranked last here.
  std::vector<uint16_t> diskRanks;
  if (uses(kDiskName)) {
    std::vector<const char*> names(cat.volumeCount + 1u, "");
    for (uint16_t v = 0; v < cat.volumeCount; ++v) names[v] = cat.volume(v).name;
    diskRanks = ranksOf(names);
  }
  std::vector<uint16_t> dirRanks;
  if (uses(kSubdirectory)) {
    std::vector<const char*> paths(cat.dirCount + 1u, "");
    for (uint16_t d = 0; d < cat.dirCount; ++d) paths[d] = cat.dirPath[d].c_str();
    dirRanks = ranksOf(paths);
  }

  std::vector<SortEntry> entries(n);
  for (uint16_t i = 0; i < n; ++i) {
    const catalogue::FileEntry& h = cat.holder(i);
    SortEntry& e = entries[i];
    e.file = &cat.file(i);
    e.holder = &h;
    e.diskRank = diskRanks.empty() ? 0 : diskRanks[std::min<uint16_t>(h.volumeIndex(), cat.volumeCount)];
    e.dirRank = dirRanks.empty() ? 0 : dirRanks[std::min<uint16_t>(h.dir, cat.dirCount)];
  }
  const SortEntry* all = entries.data();
  sortIndexes(p.cat.order.data(), p.cat.order.data() + n, [&sk, keyCount, all](uint16_t a, uint16_t b) {
    return compareEntries(sk, keyCount, all[a], all[b]) < 0;
  });
  catalogue::assertConsistent(p.cat);
}

void sortVolumes(const program::Program& p, uint16_t* indexes, uint16_t count) {
  sortIndexes(indexes, indexes + count, [&p](uint16_t a, uint16_t b) { return compareVolumes(p, a, b) < 0; });
}

}  // namespace selection
