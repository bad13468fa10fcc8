#include "dravento/duplicates_report.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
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
  uint64_t waste() const { return size * (members.size() - 1); }
};

const catalogue::FileNotes* notesOf(const catalogue::Catalogue& cat, uint16_t i) {
  return cat.notes.kept ? cat.notes.file(cat.file(i).notes) : nullptr;
}

/// The checksums of file `i`'s bytes, when they were taken over its size.
const companion::Sums* contentsOf(const catalogue::Catalogue& cat, uint16_t i) {
  const catalogue::FileNotes* n = notesOf(cat, i);
  return n && n->content && n->contentSize == cat.file(i).size ? &*n->content : nullptr;
}

/// Runs of equal elements of `items` (sorted by `less`) of two or more,
/// handed to `take`.
template <typename Less, typename Take>
void runsOf(std::vector<uint16_t>& items, Less less, Take take) {
  std::sort(items.begin(), items.end(), [&](uint16_t a, uint16_t b) {
    return less(a, b) || (!less(b, a) && a < b);
  });
  for (size_t start = 0; start < items.size();) {
    size_t end = start + 1;
    while (end < items.size() && !less(items[start], items[end])) ++end;
    if (end - start > 1) {
      take(std::vector<uint16_t>(items.begin() + static_cast<std::ptrdiff_t>(start),
                                 items.begin() + static_cast<std::ptrdiff_t>(end)));
    }
    start = end;
  }
}

std::vector<Group> fileGroups(const catalogue::Catalogue& cat) {
  std::vector<uint16_t> read, all;
  all.reserve(cat.fileCount());
  for (uint16_t i = 0; i < cat.fileCount(); ++i) {
    if (cat.file(i).size == 0) continue;  // nothing is wasted
    all.push_back(i);
    if (contentsOf(cat, i)) read.push_back(i);
  }
  std::vector<Group> groups;
  runsOf(
      read,
      [&](uint16_t a, uint16_t b) {
        const companion::Sums &x = *contentsOf(cat, a), &y = *contentsOf(cat, b);
        if (cat.file(a).size != cat.file(b).size) return cat.file(a).size < cat.file(b).size;
        return x.sha1 < y.sha1;
      },
      [&](std::vector<uint16_t> members) {
        groups.push_back({Group::Kind::Contents, cat.file(members[0]).size, std::move(members)});
      });
  runsOf(
      all,
      [&](uint16_t a, uint16_t b) {
        const catalogue::FileEntry &x = cat.file(a), &y = cat.file(b);
        if (int c = std::memcmp(x.name, y.name, sizeof x.name); c != 0) return c < 0;
        if (int c = std::memcmp(x.ext, y.ext, sizeof x.ext); c != 0) return c < 0;
        if (x.size != y.size) return x.size < y.size;
        return x.date < y.date;
      },
      [&](std::vector<uint16_t> members) {
        // Copies whose contents were all read are compared by them above.
        if (std::all_of(members.begin(), members.end(),
                        [&](uint16_t i) { return contentsOf(cat, i) != nullptr; })) {
          return;
        }
        groups.push_back(
            {Group::Kind::NameSizeDate, cat.file(members[0]).size, std::move(members)});
      });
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
  std::vector<uint16_t> noted;
  for (uint16_t v = 0; v < cat.volumeCount(); ++v) {
    if (diskKeyOf(cat, v)) noted.push_back(v);
  }
  std::vector<Group> groups;
  runsOf(
      noted, [&](uint16_t a, uint16_t b) { return *diskKeyOf(cat, a) < *diskKeyOf(cat, b); },
      [&](std::vector<uint16_t> members) {
        groups.push_back({Group::Kind::Disk, diskKeyOf(cat, members[0])->size, std::move(members)});
      });
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
    return a.waste() > b.waste();
  });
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
  if (n && n->longName && *n->longName != nameOf(f)) out.utf8("  (" + *n->longName + ")");
  out.utf8("\n");
}

void writeImage(const catalogue::Catalogue& cat, uint16_t v, GlyphWriter& out) {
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
    out.utf8(platform::formatted(
        "%zu copies of %llu bytes, %llu bytes wasted (%s):\n", g.members.size(),
        static_cast<unsigned long long>(g.size), static_cast<unsigned long long>(g.waste()),
        byContents ? ("same SHA-1 " + checksum::hexText(contentsOf(cat, g.members[0])->sha1)).c_str()
                   : "same name, size and date; contents not compared"));
    for (uint16_t i : g.members) writeCopy(cat, i, out);
  }
  const std::vector<Group> disks = diskGroups(cat);
  for (const Group& g : disks) {
    const bool bySectors = diskKeyOf(cat, g.members[0])->sectors;
    out.utf8(platform::formatted("%zu images of one disk (same %s, %llu bytes):\n",
                                 g.members.size(), bySectors ? "sectors" : "image file",
                                 static_cast<unsigned long long>(g.size)));
    for (uint16_t v : g.members) writeImage(cat, v, out);
  }
  return static_cast<unsigned>(files.size() + disks.size());
}

}  // namespace dravento
