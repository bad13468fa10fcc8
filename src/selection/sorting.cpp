#include "selection/sorting.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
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

}  // namespace

int compareText(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = static_cast<signed char>(*a);
    int cb = static_cast<signed char>(*b);
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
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

/// A name or extension (at most 8 characters) packed so that comparing the
/// numbers orders as compareText orders the texts: each byte up to the
/// terminator with bit 7 flipped (so bytes 128..255 come first, as signed
/// bytes do), the terminator as 0x80 and nothing after it, most significant
/// byte first.
uint64_t packedText(const char* text, size_t width) {
  uint64_t key = 0;
  size_t i = 0;
  for (; i < width && text[i] != 0; ++i) key = (key << 8) | (static_cast<uint8_t>(text[i]) ^ 0x80u);
  if (i < width) {
    key = (key << 8) | 0x80u;
    ++i;
  }
  return key << (8 * (width - i));
}

/// What the comparison of one file reads, gathered once per sort: its own
/// name and extension packed, its size and stamp, the ranks of its comment
/// and category (0: none) and of its holder's disk name and subdirectory
/// path, and which file its holder is.
struct SortEntry {
  uint64_t name;
  uint32_t ext;
  uint32_t size;
  uint32_t stamp;  // date, then time
  uint16_t comment;
  uint16_t category;
  uint16_t disk;
  uint16_t dir;
  uint16_t holder;
  bool member;
  bool onBackupDisk;  // the holder lies on the disk under backup check
};

/// Dense ranks of `texts` under compareText: equal texts share a rank, and
/// ranks order as the texts do. An absent text (nullptr) ranks 0, before
/// every text, which rank from 1. The bytes all the texts begin with are
/// passed over, and the rest sorted as keys that compare byte for byte
/// (memcmp) as compareText compares the texts: each byte with bit 7 flipped
/// (so bytes 128..255 come first, as signed bytes do) and the terminator as
/// 0x80 (after them, before the rest).
std::vector<uint16_t> ranksOf(const std::vector<const char*>& texts) {
  const char* first = nullptr;
  size_t shared = 0;
  for (const char* t : texts) {
    if (!t) continue;
    if (!first) {
      first = t;
      shared = std::strlen(t);
      continue;
    }
    size_t k = 0;
    while (k < shared && t[k] == first[k]) ++k;
    shared = k;
  }
  // The keys side by side in one buffer; key i is [start[i], start[i + 1]).
  std::vector<size_t> start(texts.size() + 1, 0);
  size_t total = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    start[i] = total;
    if (texts[i]) total += std::strlen(texts[i] + shared) + 1;
  }
  start[texts.size()] = total;
  std::vector<char> keys(total);
  std::vector<uint16_t> byText;
  byText.reserve(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!texts[i]) continue;
    char* key = keys.data() + start[i];
    const size_t n = start[i + 1] - start[i] - 1;
    for (size_t k = 0; k < n; ++k) key[k] = static_cast<char>(texts[i][shared + k] ^ 0x80);
    key[n] = static_cast<char>(0x80);
    byText.push_back(static_cast<uint16_t>(i));
  }
  // Every key ends in its terminator, which no byte of a text equals: a
  // comparison up to the shorter length, the terminator included, decides.
  auto compare = [&](uint16_t a, uint16_t b) {
    const size_t la = start[a + 1u] - start[a], lb = start[b + 1u] - start[b];
    return std::memcmp(keys.data() + start[a], keys.data() + start[b], std::min(la, lb));
  };
  std::sort(byText.begin(), byText.end(),
            [&](uint16_t a, uint16_t b) { return compare(a, b) < 0; });
  std::vector<uint16_t> rank(texts.size(), 0);
  uint16_t r = 0;
  for (size_t k = 0; k < byText.size(); ++k) {
    if (k == 0 || compare(byText[k - 1], byText[k]) != 0) ++r;
    rank[byText[k]] = r;
  }
  return rank;
}

/// The comments or categories of every file as ranks (0: none).
std::vector<uint16_t> textRanks(const catalogue::Catalogue& cat, bool comments) {
  std::vector<const char*> texts(cat.fileCount(), nullptr);
  for (uint16_t i = 0; i < cat.fileCount(); ++i) {
    const catalogue::TextId t = comments ? cat.file(i).comment : cat.file(i).category;
    if (t) texts[i] = cat.c_str(t);
  }
  return ranksOf(texts);
}

int order(uint64_t a, uint64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

/// True for a key that compares one value of each file's own (1 to 8).
bool isPlainKey(uint16_t key) { return key >= kFileName && key <= kComment; }

/// The value a plain key compares of a file.
uint64_t plainValue(const SortEntry& e, uint16_t key) {
  switch (key) {
    case kFileName:
      return e.name;
    case kExtension:
      return e.ext;
    case kDiskName:
      return e.disk;
    case kSubdirectory:
      return e.dir;
    case kSize:
      return e.size;
    case kDateTime:
      return e.stamp;
    case kCategory:
      return e.category;
    case kComment:
      return e.comment;
    default:
      return 0;
  }
}

/// The order of files `a` and `b` under the keys: negative when a comes
/// first, 0 when equal under all keys, positive otherwise. Each key compares
/// its value of the two files in turn, negated for a decreasing key, until
/// one differs; the archive keys (9, 10) compare the files' holders (the
/// archive of a member), and once both have been compared, a name or
/// extension key puts an archive before its own members; key 11 puts the
/// files on the disk under backup check first.
int compareEntries(const program::SortKeys& sk, size_t keyCount, const SortEntry* all, uint16_t a,
                   uint16_t b) {
  const SortEntry& ea = all[a];
  const SortEntry& eb = all[b];
  const SortEntry& ha = all[ea.holder];
  const SortEntry& hb = all[eb.holder];
  int counter = 0;
  for (size_t k = 0; k < keyCount; ++k) {
    const int d = sk.directions[k];
    const uint16_t key = sk.keys[k];
    int r = 0;
    switch (key) {
      case kFileName:
      case kExtension:
        if (counter == 2) {
          counter = 3;
          if (eb.member && eb.holder == a) return -1;
          if (ea.member && ea.holder == b) return 1;
        }
        r = order(plainValue(ea, key), plainValue(eb, key));
        break;
      case kDiskName:
      case kSubdirectory:
      case kSize:
      case kDateTime:
      case kCategory:
      case kComment:
        r = order(plainValue(ea, key), plainValue(eb, key));
        break;
      case kArcName:
      case kArcExtension:
        r = sk.keys[k] == kArcName ? order(ha.name, hb.name) : order(ha.ext, hb.ext);
        if (r == 0) ++counter;
        break;
      case kOnBackupDisk:
        if (ea.onBackupDisk) return eb.onBackupDisk ? 0 : -1;
        if (eb.onBackupDisk) return 1;
        break;
      default:
        break;
    }
    if (r != 0) return r * d;
  }
  return 0;
}

}  // namespace

void sortFiles(program::Program& p) {
  const catalogue::Catalogue& cat = p.cat;
  const program::SortKeys& sk = p.sort;
  const uint16_t n = cat.fileCount();
  std::iota(p.cat.order.begin(), p.cat.order.end(), uint16_t{0});
  const size_t keyCount = std::min<size_t>(sk.keyCount, sk.keys.size());
  const auto uses = [&](uint16_t key) {
    return std::find(sk.keys.begin(), sk.keys.begin() + keyCount, key) !=
           sk.keys.begin() + keyCount;
  };

  // A name or path absent from the tables compares as "", ranked last here.
  std::vector<uint16_t> diskRanks;
  if (uses(kDiskName)) {
    std::vector<const char*> names(cat.volumeCount() + 1u, "");
    for (uint16_t v = 0; v < cat.volumeCount(); ++v) names[v] = cat.volume(v).name;
    diskRanks = ranksOf(names);
  }
  std::vector<uint16_t> dirRanks;
  if (uses(kSubdirectory)) {
    std::vector<const char*> paths(cat.dirCount() + 1u, "");
    for (uint16_t d = 0; d < cat.dirCount(); ++d) paths[d] = catalogue::dirPath(cat, d);
    dirRanks = ranksOf(paths);
  }
  const std::vector<uint16_t> commentRanks =
      uses(kComment) ? textRanks(cat, true) : std::vector<uint16_t>();
  const std::vector<uint16_t> categoryRanks =
      uses(kCategory) ? textRanks(cat, false) : std::vector<uint16_t>();

  std::vector<SortEntry> entries(n);
  for (uint16_t i = 0; i < n; ++i) {
    const catalogue::FileEntry& f = cat.file(i);
    const uint16_t holder = f.isArcMember() && f.dir < n ? f.dir : i;
    const catalogue::FileEntry& h = cat.file(holder);
    SortEntry& e = entries[i];
    e.name = packedText(f.name, 8);
    e.ext = static_cast<uint32_t>(packedText(f.ext, 3));
    e.size = f.size;
    e.stamp = static_cast<uint32_t>(f.date) << 16 | f.time;
    e.comment = commentRanks.empty() ? 0 : commentRanks[i];
    e.category = categoryRanks.empty() ? 0 : categoryRanks[i];
    e.disk =
        diskRanks.empty() ? 0 : diskRanks[std::min<uint16_t>(h.volumeIndex(), cat.volumeCount())];
    e.dir = dirRanks.empty() ? 0 : dirRanks[std::min<uint16_t>(h.dir, cat.dirCount())];
    e.holder = holder;
    e.member = f.isArcMember();
    e.onBackupDisk = h.volumeIndex() == sk.backupDisk;
  }
  const SortEntry* all = entries.data();
  auto compare = [&sk, keyCount, all](uint16_t a, uint16_t b) {
    return compareEntries(sk, keyCount, all, a, b) < 0;
  };
  if (keyCount == 0 || !isPlainKey(sk.keys[0]) || sk.directions[0] == 0) {
    sortIndexes(p.cat.order.data(), p.cat.order.data() + n, compare);
  } else {
    // A plain first key decides most comparisons by its value alone: what
    // compareEntries' first step works out (its archive rule waits for two
    // archive keys). The values are sorted beside their files, so that
    // those comparisons read nothing else.
    struct Lead {
      uint64_t value;
      uint16_t file;
    };
    std::vector<Lead> leads(n);
    for (uint16_t i = 0; i < n; ++i) leads[i] = {plainValue(entries[i], sk.keys[0]), i};
    const bool increasing = sk.directions[0] > 0;
    std::stable_sort(leads.begin(), leads.end(), [&](const Lead& a, const Lead& b) {
      if (a.value != b.value) return (a.value < b.value) == increasing;
      return compare(a.file, b.file);
    });
    for (uint16_t i = 0; i < n; ++i) p.cat.order[i] = leads[i].file;
  }
  catalogue::assertConsistent(p.cat);
}

void sortVolumes(const program::Program& p, uint16_t* indexes, uint16_t count) {
  sortIndexes(indexes, indexes + count,
              [&p](uint16_t a, uint16_t b) { return compareVolumes(p, a, b) < 0; });
}

}  // namespace selection
