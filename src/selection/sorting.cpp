#include "selection/sorting.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <type_traits>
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
[[gnu::always_inline]] inline int compareByKeys(const program::SortKeys& sk, size_t keyCount,
                                                const catalogue::FileEntry& fa,
                                                const catalogue::FileEntry& fb,
                                                const catalogue::FileEntry& ha,
                                                const catalogue::FileEntry& hb, DiskOrder diskOrder,
                                                DirOrder dirOrder) {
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
      [&] {
        return sign(
            compareText(catalogue::volumeNameOf(cat, ha), catalogue::volumeNameOf(cat, hb)));
      },
      [&] {
        return sign(compareText(catalogue::dirPathOf(cat, ha), catalogue::dirPathOf(cat, hb)));
      });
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

/// A comment or category of every file as a rank: 0 for none, and for the
/// texts 1 on, dense and in compareText order. The texts are sorted on
/// abbreviated keys: the part all of them share is passed over, and the
/// eight bytes after it are packed as packedText packs a name, so that most
/// comparisons read no text at all; texts alike that far are compared on,
/// as plain bytes when both hold 7-bit characters only (all that a
/// catalogue file holds), else by compareText.
std::vector<uint16_t> textRanks(const catalogue::Catalogue& cat, bool comments) {
  struct Text {
    uint64_t key;  // the eight bytes after the shared part, packed
    const char* chars;
    uint32_t length;
    bool high;  // holds a byte above 127
    uint16_t file;
  };
  std::vector<Text> texts;
  texts.reserve(cat.fileCount);
  for (uint16_t i = 0; i < cat.fileCount; ++i) {
    const catalogue::OwnedText& t = comments ? cat.file(i).comment : cat.file(i).category;
    if (!t.present()) continue;
    const std::string_view v = t.view();
    const bool high =
        std::any_of(v.begin(), v.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
    texts.push_back({0, v.data(), static_cast<uint32_t>(v.size()), high, i});
  }
  // The bytes every text shares (a shared terminator excepted).
  size_t shared = texts.empty() ? 0 : texts[0].length;
  for (const Text& t : texts) {
    shared = std::min<size_t>(shared, t.length);
    if (std::memcmp(t.chars, texts[0].chars, shared) == 0) continue;
    size_t k = 0;
    while (t.chars[k] == texts[0].chars[k]) ++k;
    shared = k;
  }
  for (Text& t : texts) t.key = packedText(t.chars + shared, 8);
  constexpr size_t kKeyBytes = 8;
  auto compare = [shared](const Text& a, const Text& b) {
    if (a.key != b.key) return a.key < b.key ? -1 : 1;
    // Alike up to here; a text that ended within the key ended in both.
    const size_t from = shared + kKeyBytes;
    if (a.length < from || b.length < from) return 0;
    if (a.high || b.high) return compareText(a.chars + from, b.chars + from);
    return std::memcmp(a.chars + from, b.chars + from, std::min(a.length, b.length) + 1 - from);
  };
  std::sort(texts.begin(), texts.end(),
            [&](const Text& a, const Text& b) { return compare(a, b) < 0; });
  std::vector<uint16_t> rank(cat.fileCount, 0);
  uint16_t r = 0;
  for (size_t k = 0; k < texts.size(); ++k) {
    if (k == 0 || compare(texts[k - 1], texts[k]) != 0) ++r;
    rank[texts[k].file] = r;
  }
  return rank;
}

int order(uint64_t a, uint64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

/// compareFiles over gathered entries: the same result for every pair.
int compareEntries(const program::SortKeys& sk, size_t keyCount, const SortEntry* all, uint16_t a,
                   uint16_t b) {
  const SortEntry& ea = all[a];
  const SortEntry& eb = all[b];
  const SortEntry& ha = all[ea.holder];
  const SortEntry& hb = all[eb.holder];
  int counter = 0;
  for (size_t k = 0; k < keyCount; ++k) {
    const int d = sk.directions[k];
    int r = 0;
    switch (sk.keys[k]) {
      case kFileName:
      case kExtension:
        if (counter == 2) {
          counter = 3;
          if (eb.member && eb.holder == a) return -1;
          if (ea.member && ea.holder == b) return 1;
        }
        r = sk.keys[k] == kFileName ? order(ea.name, eb.name) : order(ea.ext, eb.ext);
        if (r != 0) return r * d;
        break;
      case kDiskName:
        r = order(ea.disk, eb.disk);
        if (r != 0) return r * d;
        break;
      case kSubdirectory:
        r = order(ea.dir, eb.dir);
        if (r != 0) return r * d;
        break;
      case kSize:
        r = order(ea.size, eb.size);
        if (r != 0) return r * d;
        break;
      case kDateTime:
        r = order(ea.stamp, eb.stamp);
        if (r != 0) return r * d;
        break;
      case kCategory:
        r = order(ea.category, eb.category);
        if (r != 0) return r * d;
        break;
      case kComment:
        r = order(ea.comment, eb.comment);
        if (r != 0) return r * d;
        break;
      case kArcName:
      case kArcExtension:
        r = sk.keys[k] == kArcName ? order(ha.name, hb.name) : order(ha.ext, hb.ext);
        if (r != 0) return r * d;
        ++counter;
        break;
      case kOnBackupDisk:
        if (ea.onBackupDisk) return eb.onBackupDisk ? 0 : -1;
        if (eb.onBackupDisk) return 1;
        break;
      default:
        break;
    }
  }
  return 0;
}

/// True when the keys order a file by its own values alone, one after the
/// other: no archive key (9, 10), whose holder rule looks at both files,
/// and no key 11, which ends a comparison as soon as both files lie on the
/// disk under check.
bool plainKeys(const program::SortKeys& sk, size_t keyCount) {
  for (size_t k = 0; k < keyCount; ++k) {
    if (sk.keys[k] == kArcName || sk.keys[k] == kArcExtension || sk.keys[k] == kOnBackupDisk)
      return false;
  }
  return true;
}

/// The plain keys of one file as one number, most significant first.
struct PackedKeys {
  uint64_t word[4] = {};
};

/// Sorts the `n` files on their packed keys, `W` words each (`pack` fills
/// a file's), and sets `order`: each number carries its file's index in its
/// last 16 bits.
template <size_t W, typename Pack>
void sortPacked(uint16_t n, uint16_t* order, Pack pack) {
  if constexpr (W <= 2) {
    // One or two words compare as one plain number.
    using Number = std::conditional_t<W == 1, uint64_t, unsigned __int128>;
    std::vector<Number> numbers(n);
    for (uint16_t i = 0; i < n; ++i) {
      PackedKeys keys;
      pack(i, keys);
      keys.word[W - 1] |= i;
      numbers[i] = W == 1 ? keys.word[0]
                          : (static_cast<Number>(keys.word[0]) << (W == 1 ? 0 : 64)) | keys.word[1];
    }
    std::sort(numbers.begin(), numbers.end());
    for (size_t i = 0; i < numbers.size(); ++i)
      order[i] = static_cast<uint16_t>(numbers[i] & 0xFFFF);
    return;
  }
  std::vector<std::array<uint64_t, W>> numbers(n);
  for (uint16_t i = 0; i < n; ++i) {
    PackedKeys keys;
    pack(i, keys);
    std::copy_n(keys.word, W, numbers[i].begin());
    numbers[i][W - 1] |= i;
  }
  std::sort(numbers.begin(), numbers.end());
  for (size_t i = 0; i < numbers.size(); ++i)
    order[i] = static_cast<uint16_t>(numbers[i][W - 1] & 0xFFFF);
}

/// Packs the file's values for the keys in order, each as many bits wide
/// as it can be and inverted for a decreasing key, so that comparing the
/// numbers orders as compareEntries does; a key given again adds nothing
/// (the first one decided already). Returns the bits used (at most 216).
unsigned packKeys(const program::SortKeys& sk, size_t keyCount, const SortEntry& e,
                  PackedKeys& out) {
  unsigned bit = 0;  // bits filled so far, from the top of word 0
  auto put = [&](uint64_t value, unsigned width, bool decreasing) {
    const uint64_t mask = width == 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
    value = (decreasing ? ~value : value) & mask;
    while (width > 0) {
      const unsigned room = 64 - bit % 64;
      const unsigned take = std::min(room, width);
      const uint64_t part =
          (value >> (width - take)) & (take == 64 ? ~uint64_t{0} : (uint64_t{1} << take) - 1);
      out.word[bit / 64] |= room == take ? part : part << (room - take);
      bit += take;
      width -= take;
    }
  };
  bool seen[12] = {};
  for (size_t k = 0; k < keyCount; ++k) {
    const uint16_t key = sk.keys[k];
    if (key >= 12 || seen[key]) continue;
    seen[key] = true;
    const bool down = sk.directions[k] < 0;
    switch (key) {
      case kFileName:
        put(e.name, 64, down);
        break;
      case kExtension:
        put(e.ext, 24, down);
        break;
      case kDiskName:
        put(e.disk, 16, down);
        break;
      case kSubdirectory:
        put(e.dir, 16, down);
        break;
      case kSize:
        put(e.size, 32, down);
        break;
      case kDateTime:
        put(e.stamp, 32, down);
        break;
      case kCategory:
        put(e.category, 16, down);
        break;
      case kComment:
        put(e.comment, 16, down);
        break;
      default:
        break;
    }
  }
  return bit;
}

}  // namespace

void sortFiles(program::Program& p) {
  const catalogue::Catalogue& cat = p.cat;
  const program::SortKeys& sk = p.sort;
  const uint16_t n = cat.fileCount;
  std::iota(p.cat.order.begin(), p.cat.order.begin() + n, uint16_t{0});
  const size_t keyCount = std::min<size_t>(sk.keyCount, sk.keys.size());
  const auto uses = [&](uint16_t key) {
    return std::find(sk.keys.begin(), sk.keys.begin() + keyCount, key) !=
           sk.keys.begin() + keyCount;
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
  const std::vector<uint16_t> commentRanks =
      uses(kComment) ? textRanks(cat, true) : std::vector<uint16_t>();
  const std::vector<uint16_t> categoryRanks =
      uses(kCategory) ? textRanks(cat, false) : std::vector<uint16_t>();

  const auto entryOf = [&](uint16_t i) {
    const catalogue::FileEntry& f = cat.file(i);
    const uint16_t holder = f.isArcMember() && f.dir < n ? f.dir : i;
    const catalogue::FileEntry& h = cat.file(holder);
    SortEntry e;
    e.name = packedText(f.name, 8);
    e.ext = static_cast<uint32_t>(packedText(f.ext, 3));
    e.size = f.size;
    e.stamp = static_cast<uint32_t>(f.date) << 16 | f.time;
    e.comment = commentRanks.empty() ? 0 : commentRanks[i];
    e.category = categoryRanks.empty() ? 0 : categoryRanks[i];
    e.disk =
        diskRanks.empty() ? 0 : diskRanks[std::min<uint16_t>(h.volumeIndex(), cat.volumeCount)];
    e.dir = dirRanks.empty() ? 0 : dirRanks[std::min<uint16_t>(h.dir, cat.dirCount)];
    e.holder = holder;
    e.member = f.isArcMember();
    e.onBackupDisk = h.volumeIndex() == sk.backupDisk;
    return e;
  };
  uint16_t* order = p.cat.order.data();
  if (plainKeys(sk, keyCount)) {
    // Each file's keys side by side in one number of up to four words,
    // with the file's index in the last 16 bits: no two numbers are equal,
    // so sorting the numbers gives the order of a stable sort on the keys.
    PackedKeys probe;
    const unsigned bits = packKeys(sk, keyCount, SortEntry{}, probe);
    switch ((bits + 16 + 63) / 64) {
      case 1:
        sortPacked<1>(n, order,
                      [&](uint16_t i, PackedKeys& k) { packKeys(sk, keyCount, entryOf(i), k); });
        break;
      case 2:
        sortPacked<2>(n, order,
                      [&](uint16_t i, PackedKeys& k) { packKeys(sk, keyCount, entryOf(i), k); });
        break;
      case 3:
        sortPacked<3>(n, order,
                      [&](uint16_t i, PackedKeys& k) { packKeys(sk, keyCount, entryOf(i), k); });
        break;
      default:
        sortPacked<4>(n, order,
                      [&](uint16_t i, PackedKeys& k) { packKeys(sk, keyCount, entryOf(i), k); });
        break;
    }
    return;
  }
  std::vector<SortEntry> entries(n);
  for (uint16_t i = 0; i < n; ++i) entries[i] = entryOf(i);
  const SortEntry* all = entries.data();
  sortIndexes(order, order + n, [&sk, keyCount, all](uint16_t a, uint16_t b) {
    return compareEntries(sk, keyCount, all, a, b) < 0;
  });
  catalogue::assertConsistent(p.cat);
}

void sortVolumes(const program::Program& p, uint16_t* indexes, uint16_t count) {
  sortIndexes(indexes, indexes + count,
              [&p](uint16_t a, uint16_t b) { return compareVolumes(p, a, b) < 0; });
}

}  // namespace selection
