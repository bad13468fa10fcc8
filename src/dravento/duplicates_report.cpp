/*
 * Groups records with equal keys and prints the groups. Files get up to two keys, one of size and
 * SHA-1 where the contents were read, one of name, extension, size and date; disks get a key of
 * their sectors or image file. One routine, runsOf, sorts each key list and hands on the runs of
 * two or more, and the groups are ordered by wasted bytes before they are written. Groups hold
 * record numbers, not copies of records, so the catalogue must not change between grouping and
 * writing.
 */
#include "dravento/duplicates_report.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "checksum/digest_text.h"
#include "platform/format.h"

namespace dravento {

namespace {

/// Copies of one file, or images of one disk.
struct Group {
  enum class Kind { Contents, NameSizeDate, Disk };
  Kind kind = Kind::Contents;
  uint64_t size = 0;  // of each copy
  std::vector<uint16_t> members;
  // Three copies of 5000 bytes waste 10000. A group must have a member, or the subtraction wraps;
  // runsOf hands on two or more.
  uint64_t waste() const { return size * (members.size() - 1); }
};

const catalogue::FileNotes* notesOf(const catalogue::Catalogue& cat, uint16_t i) {
  return cat.notes.kept ? cat.notes.file(cat.file(i).notes) : nullptr;
}

/// The checksums of file `i`'s bytes, when they were taken over its size.
const companion::Sums* contentsOf(const catalogue::Catalogue& cat, uint16_t i) {
  const catalogue::FileNotes* n = notesOf(cat, i);
  // A file that fails this test is treated as unread and can be grouped by name, extension, size
  // and date alone.
  return n && n->content && n->contentSize == cat.file(i).size ? &*n->content : nullptr;
}

/// Runs of two or more elements of `keys` (each a key and a record's
/// number) whose keys are equal, sorted by key, handed to `take`.
template <typename Key, typename Take>
void runsOf(std::vector<std::pair<Key, uint16_t>>& keys, Take take) {
  // Equal keys are then ordered by record number, so the members of a run ascend and the first is
  // the lowest. Keys A4, B2, A1 sort to A1, A4, B2: the run 1, 4 is handed on and the single B is
  // dropped.
  std::sort(keys.begin(), keys.end());
  for (size_t start = 0; start < keys.size();) {
    size_t end = start + 1;
    while (end < keys.size() && keys[end].first == keys[start].first) ++end;
    if (end - start > 1) {
      std::vector<uint16_t> members;
      for (size_t i = start; i < end; ++i) members.push_back(keys[i].second);
      take(std::move(members));
    }
    start = end;
  }
}

/// Big-endian, so that the keys sort as their bytes do.
uint64_t bytesAsNumber(const char* bytes, size_t n) {
  uint64_t value = 0;
  // Short input fills the upper bytes and leaves zeros below: EXE with n of 3 gives
  // 0x4558450000000000.
  for (size_t i = 0; i < 8; ++i) {
    value = value << 8 | (i < n ? static_cast<unsigned char>(bytes[i]) : 0);
  }
  return value;
}

std::vector<Group> fileGroups(const catalogue::Catalogue& cat) {
  // What makes copies alike: the size and the SHA-1 of what was read; the
  // name, extension, size and date of the rest.
  using ContentKey = std::pair<uint32_t, checksum::Sha1Digest>;
  using NameKey = std::tuple<uint64_t, uint64_t, uint16_t>;
  std::vector<std::pair<ContentKey, uint16_t>> read;
  std::vector<std::pair<NameKey, uint16_t>> all;
  all.reserve(cat.fileCount());
  for (uint16_t i = 0; i < cat.fileCount(); ++i) {
    const catalogue::FileEntry& f = cat.file(i);
    if (f.size == 0) continue;  // nothing is wasted
    // The extension takes the top 24 bits, which leaves the lower 40 for the size, so a 32-bit
    // size cannot disturb it: EXE with 5000 bytes gives 0x4558450000001388.
    all.push_back(
        {{bytesAsNumber(f.name, 8), bytesAsNumber(f.ext, 3) | uint64_t{f.size}, f.date}, i});
    if (const companion::Sums* sums = contentsOf(cat, i)) read.push_back({{f.size, sums->sha1}, i});
  }
  std::vector<Group> groups;
  runsOf(read, [&](std::vector<uint16_t> members) {
    groups.push_back({Group::Kind::Contents, cat.file(members[0]).size, std::move(members)});
  });
  // One unread copy keeps the whole group, so files can be listed twice: records 1 and 2 with
  // equal SHA-1s and record 3 unread, all of one name, size and date, give 1, 2 by contents and 1,
  // 2, 3 by name.
  runsOf(all, [&](std::vector<uint16_t> members) {
    // Copies whose contents were all read are compared by them above.
    if (std::all_of(members.begin(), members.end(),
                    [&](uint16_t i) { return contentsOf(cat, i) != nullptr; })) {
      return;
    }
    groups.push_back({Group::Kind::NameSizeDate, cat.file(members[0]).size, std::move(members)});
  });
  // Where waste and first member are both equal, the stable sort leaves the contents group first,
  // as it was added first.
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
    if (a.waste() != b.waste()) return a.waste() > b.waste();
    return a.members[0] < b.members[0];
  });
  return groups;
}

/// What identifies a disk's contents: its sectors, else its image file.
struct DiskKey {
  uint64_t size = 0;
  checksum::Sha1Digest sha1{};
  // Part of the comparison, so a digest of sectors cannot match one of an image file, even with
  // equal size and bytes.
  bool sectors = true;
  auto operator<=>(const DiskKey&) const = default;
};

std::optional<DiskKey> diskKeyOf(const catalogue::Catalogue& cat, uint16_t v) {
  const catalogue::DiskNotes* n = cat.notes.kept ? cat.notes.disk(cat.volume(v).notes) : nullptr;
  if (!n) return std::nullopt;
  if (n->sectors && n->sectorsSize) return DiskKey{*n->sectorsSize, n->sectors->sha1, true};
  if (n->image && n->sourceSize) return DiskKey{*n->sourceSize, n->image->sha1, false};
  return std::nullopt;
}

std::vector<Group> diskGroups(const catalogue::Catalogue& cat) {
  std::vector<std::pair<DiskKey, uint16_t>> noted;
  for (uint16_t v = 0; v < cat.volumeCount(); ++v) {
    if (std::optional<DiskKey> key = diskKeyOf(cat, v)) noted.push_back({*key, v});
  }
  std::vector<Group> groups;
  runsOf(noted, [&](std::vector<uint16_t> members) {
    // The key is there to dereference, as only disks that have one went into the list.
    groups.push_back({Group::Kind::Disk, diskKeyOf(cat, members[0])->size, std::move(members)});
  });
  std::stable_sort(groups.begin(), groups.end(),
                   [](const Group& a, const Group& b) { return a.waste() > b.waste(); });
  return groups;
}

std::string nameOf(const catalogue::FileEntry& f) {
  return f.ext[0] ? std::string(f.name) + "." + f.ext : std::string(f.name);
}

/// "  DISK NAME    \\DIR\\NAME.EXT", a member as "\\DIR\\ARCHIVE.EXT[NAME.EXT]",
/// and the long name where it is not the 8.3 name.
void writeCopy(const catalogue::Catalogue& cat, uint16_t i, GlyphWriter& out) {
  const catalogue::FileEntry& f = cat.file(i);
  const catalogue::FileEntry& placed = cat.holder(i);
  std::string path = placed.dir != 0 ? catalogue::dirPath(cat, placed.dir) : "";
  path += "\\" + nameOf(placed);
  if (f.isArcMember()) path += "[" + nameOf(f) + "]";
  out.utf8("  ");
  out.text(std::string_view(catalogue::volumeNameOf(cat, f)));
  out.utf8("  ");
  out.text(path);
  const catalogue::FileNotes* n = notesOf(cat, i);
  // The comparison heeds case, so game.exe is shown beside GAME.EXE.
  if (n && n->longName && *n->longName != nameOf(f)) out.utf8("  (" + *n->longName + ")");
  out.utf8("\n");
}

void writeImage(const catalogue::Catalogue& cat, uint16_t v, GlyphWriter& out) {
  // Not checked for null: the groups hold disks whose key came from these notes.
  const catalogue::DiskNotes* n = cat.notes.disk(cat.volume(v).notes);
  out.utf8("  ");
  out.text(std::string_view(cat.volume(v).name, 11));
  out.utf8("  ");
  out.utf8(n->sourcePath.empty() ? "(source not known)" : n->sourcePath);
  if (!n->sourceKind.empty()) out.utf8(" (" + n->sourceKind + ")");
  out.utf8("\n");
}

}  // namespace

unsigned reportDuplicates(const program::Program& p, GlyphWriter& out) {
  const catalogue::Catalogue& cat = p.cat;
  const std::vector<Group> files = fileGroups(cat);
  for (const Group& g : files) {
    const bool byContents = g.kind == Group::Kind::Contents;
    // The temporary string behind c_str() lives to the end of this whole expression, past the
    // formatting.
    out.utf8(platform::formatted(
        "%zu copies of %llu bytes, %llu bytes wasted (%s):\n", g.members.size(),
        static_cast<unsigned long long>(g.size), static_cast<unsigned long long>(g.waste()),
        byContents
            ? ("same SHA-1 " + checksum::hexText(contentsOf(cat, g.members[0])->sha1)).c_str()
            : "same name, size and date; contents not compared"));
    for (uint16_t i : g.members) writeCopy(cat, i, out);
  }
  const std::vector<Group> disks = diskGroups(cat);
  for (const Group& g : disks) {
    // One member answers for the group, as the flag is part of the equal key.
    const bool bySectors = diskKeyOf(cat, g.members[0])->sectors;
    out.utf8(platform::formatted("%zu images of one disk (same %s, %llu bytes):\n",
                                 g.members.size(), bySectors ? "sectors" : "image file",
                                 static_cast<unsigned long long>(g.size)));
    for (uint16_t v : g.members) writeImage(cat, v, out);
  }
  return static_cast<unsigned>(files.size() + disks.size());
}

}  // namespace dravento
