#include "catalogue/companion_rows_of.h"

#include <vector>

#include "checksum/sha1.h"
#include "platform/cp437.h"

namespace catalogue {

namespace {

/// What identifies a file in the catalogue, as a row names it.
struct FileIdentity {
  uint32_t disk = 0;    // from 1
  uint32_t number = 0;  // from 1, within its disk
  std::string directory;
  std::string name;
  std::string extension;
  std::string holder;
};

std::string utf8(std::string_view cp437) { return platform::cp437ToUtf8(cp437); }

/// The identity of every file, in table order.
std::vector<FileIdentity> fileIdentities(const Catalogue& cat) {
  std::vector<uint32_t> counted(cat.volumeCount(), 0);
  std::vector<FileIdentity> out;
  out.reserve(cat.fileCount());
  for (const FileEntry& f : cat.files) {
    FileIdentity id;
    const uint16_t v = f.volumeIndex();
    id.disk = uint32_t{v} + 1;
    id.number = v < counted.size() ? ++counted[v] : 0;
    id.name = utf8(f.name);
    id.extension = utf8(f.ext);
    const FileEntry* placed = &f;
    if (f.isArcMember() && f.dir < cat.fileCount()) {
      placed = &cat.files[f.dir];
      id.holder = utf8(placed->name);
      if (placed->ext[0]) id.holder += "." + utf8(placed->ext);
    }
    if (placed->dir != 0) id.directory = utf8(dirPath(cat, placed->dir));
    out.push_back(std::move(id));
  }
  return out;
}

bool hasNotes(const companion::FileRow& r) {
  return r.longName || r.contentSize || r.content || r.memberCrc;
}

bool hasNotes(const companion::DiskRow& r) {
  return !r.sourcePath.empty() || !r.sourceKind.empty() || r.sourceSize || r.image ||
         r.sectorsSize || r.sectors || r.indexedAt;
}

}  // namespace

companion::CatalogueStamp stampOf(std::string_view bytes) {
  return companion::CatalogueStamp{bytes.size(), checksum::Sha1::of(bytes.data(), bytes.size())};
}

companion::CompanionRows companionRowsOf(const Catalogue& cat,
                                         const companion::CatalogueStamp& stamp) {
  companion::CompanionRows rows;
  rows.catalogue = stamp;
  rows.settings = cat.notes.settings;
  rows.disks.reserve(cat.volumeCount());
  for (uint16_t i = 0; i < cat.volumeCount(); ++i) {
    const VolumeEntry& v = cat.volume(i);
    companion::DiskRow& d = rows.disks.emplace_back();
    d.number = uint32_t{i} + 1;
    d.name = utf8(std::string_view(v.name, 11));
    if (const DiskNotes* n = cat.notes.disk(v.notes)) {
      d.sourcePath = n->sourcePath;
      d.sourceKind = n->sourceKind;
      d.sourceSize = n->sourceSize;
      d.image = n->image;
      d.sectorsSize = n->sectorsSize;
      d.sectors = n->sectors;
      d.indexedAt = n->indexedAt;
    }
  }
  std::vector<FileIdentity> ids = fileIdentities(cat);
  rows.files.resize(ids.size());
  // By disk, then by number, as the index keeps them: the files of a disk
  // lie together in the table, in order, but the disks need not follow
  // each other there (a catalogue from elsewhere).
  std::vector<size_t> start(size_t{cat.volumeCount()} + 1, 0);
  for (const FileIdentity& id : ids) ++start[id.disk];
  for (size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
  for (size_t i = 0; i < ids.size(); ++i) {
    FileIdentity& id = ids[i];
    companion::FileRow& r = rows.files[start[id.disk - 1] + id.number - 1];
    r.disk = id.disk;
    r.number = id.number;
    r.directory = std::move(id.directory);
    r.name = std::move(id.name);
    r.extension = std::move(id.extension);
    r.holder = std::move(id.holder);
    if (const FileNotes* n = cat.notes.file(cat.files[i].notes)) {
      r.longName = n->longName;
      r.contentSize = n->contentSize;
      r.content = n->content;
      r.memberCrc = n->memberCrc;
    }
  }
  return rows;
}

std::string takeCompanionRows(Catalogue& cat, const companion::CompanionRows& rows) {
  CatalogueNotes notes;
  notes.wanted = cat.notes.wanted;
  auto refuse = [&](std::string why) {
    cat.notes.clear();
    for (VolumeEntry& v : cat.volumes) v.notes = kNoNotes;
    for (FileEntry& f : cat.files) f.notes = kNoNotes;
    return why;
  };
  if (rows.disks.size() != cat.volumeCount() || rows.files.size() != cat.fileCount()) {
    return refuse("it holds " + std::to_string(rows.disks.size()) + " disks and " +
                  std::to_string(rows.files.size()) + " files, the catalogue " +
                  std::to_string(cat.volumeCount()) + " and " + std::to_string(cat.fileCount()));
  }
  std::vector<uint32_t> diskNotes(cat.volumeCount(), kNoNotes);
  for (uint16_t i = 0; i < cat.volumeCount(); ++i) {
    const companion::DiskRow& d = rows.disks[i];
    if (d.number != uint32_t{i} + 1 || d.name != utf8(std::string_view(cat.volume(i).name, 11))) {
      return refuse("its disk " + std::to_string(uint32_t{i} + 1) + " is not the catalogue's");
    }
    if (!hasNotes(d)) continue;
    diskNotes[i] = notes.add(DiskNotes{d.sourcePath, d.sourceKind, d.sourceSize, d.image,
                                       d.sectorsSize, d.sectors, d.indexedAt});
  }
  const std::vector<FileIdentity> ids = fileIdentities(cat);
  std::vector<size_t> start(size_t{cat.volumeCount()} + 1, 0);
  for (const FileIdentity& id : ids) ++start[id.disk];
  for (size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
  std::vector<uint32_t> fileNotes(ids.size(), kNoNotes);
  for (size_t i = 0; i < ids.size(); ++i) {
    const FileIdentity& id = ids[i];
    const companion::FileRow& r = rows.files[start[id.disk - 1] + id.number - 1];
    if (r.disk != id.disk || r.number != id.number || r.directory != id.directory ||
        r.name != id.name || r.extension != id.extension || r.holder != id.holder) {
      return refuse("its file " + std::to_string(id.number) + " of disk " +
                    std::to_string(id.disk) + " is not the catalogue's");
    }
    if (!hasNotes(r)) continue;
    fileNotes[i] = notes.add(FileNotes{r.longName, r.contentSize, r.content, r.memberCrc});
  }
  for (uint16_t i = 0; i < cat.volumeCount(); ++i) cat.volume(i).notes = diskNotes[i];
  for (size_t i = 0; i < ids.size(); ++i) cat.files[i].notes = fileNotes[i];
  notes.kept = true;
  notes.settings = rows.settings;
  cat.notes = std::move(notes);
  return "";
}

}  // namespace catalogue
