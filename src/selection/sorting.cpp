#include "selection/sorting.h"

#include <algorithm>
#include <numeric>

namespace selection {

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
}  // namespace

int compareText(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = static_cast<signed char>(*a);
    int cb = static_cast<signed char>(*b);
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
}

int compareFiles(const config::Program& p, uint16_t a, uint16_t b) {
  const catalogue::Catalogue& cat = p.cat;
  const SortKeys& sk = p.sort;
  const catalogue::FileEntry& fa = cat.file(a);
  const catalogue::FileEntry& fb = cat.file(b);
  const catalogue::FileEntry& ha = cat.holder(a);
  const catalogue::FileEntry& hb = cat.holder(b);
  int counter = 0;
  for (uint16_t k = 0; k < sk.keyCount && k < sk.keys.size(); ++k) {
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
        r = compareText(catalogue::volumeNameOf(cat, ha), catalogue::volumeNameOf(cat, hb));
        if (r != 0) return sign(r) * d;
        break;
      case kSubdirectory:
        r = compareText(catalogue::dirPathOf(cat, ha), catalogue::dirPathOf(cat, hb));
        if (r != 0) return sign(r) * d;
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

int compareVolumes(const config::Program& p, uint16_t a, uint16_t b) {
  const catalogue::Catalogue& cat = p.cat;
  switch (p.sort.volumeSortMode) {
    case 0:
      return compareText(cat.volume(a).name, cat.volume(b).name);
    case 1: {
      uint32_t fa = cat.volume(a).freeBytes, fb = cat.volume(b).freeBytes;
      return fa > fb ? -1 : fa < fb ? 1 : 0;
    }
    default:
      return p.sort.volumeSortMode;
  }
}

void sortFiles(config::Program& p) {
  uint16_t n = p.cat.fileCount;
  std::iota(p.cat.order.begin(), p.cat.order.begin() + n, uint16_t{0});
  const config::Program& cp = p;
  sortIndexes(p.cat.order.data(), p.cat.order.data() + n,
              [&cp](uint16_t a, uint16_t b) { return compareFiles(cp, a, b) < 0; });
}

void sortVolumes(const config::Program& p, uint16_t* indexes, uint16_t count) {
  sortIndexes(indexes, indexes + count, [&p](uint16_t a, uint16_t b) { return compareVolumes(p, a, b) < 0; });
}

}  // namespace selection
