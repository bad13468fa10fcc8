/*
 * Converts a catalogue's disk and file notes to companion index rows and back, taking rows in only
 * when they match the catalogue record for record. Going out, companionRowsOf names each file
 * through fileIdentities and places the rows by disk. Coming back, both take functions use a
 * Matcher: begin checks the head and the disks, file checks one row at a time, and finish either
 * installs the collected notes or strips the catalogue of its own. The Matcher holds all it
 * gathers until finish, so a refusal halfway leaves no partial notes. Names are CP437 in the
 * catalogue and UTF-8 in the rows.
 */
#include "catalogue/companion_rows_of.h"

#include <vector>

#include "catalogue/table_limits.h"
#include "checksum/sha1.h"
#include "companion/companion_store.h"
#include "platform/cp437.h"
#include "platform/dos_names.h"

namespace catalogue {

namespace {

/// What identifies a file in the catalogue, as a row names it.
struct FileIdentity {
  uint32_t disk = 0;    // from 1
  uint32_t number = 0;  // from 1, within its disk
  // Empty for a file in the root; a member of an archive gets the directory its archive lies in.
  std::string directory;
  std::string name;
  std::string extension;
  // Empty unless the file is an archive member; then NAME.EXT of the archive, or NAME alone when
  // it has no extension.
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
    // Counts per disk in table order, so the files of one disk get 1, 2, 3 even where files of
    // other disks lie between them.
    id.number = v < counted.size() ? ++counted[v] : 0;
    id.name = utf8(f.name);
    id.extension = utf8(f.ext);
    const FileEntry* placed = &f;
    // A member's `dir` is its archive's index in the file table, not a subdirectory, so the path
    // has to come from the archive's own entry.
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

/// True when the UTF-8 `text` is what cp437ToUtf8 makes of `cp437`
/// (printable ASCII, the usual case, compared as it stands).
bool sameText(std::string_view text, std::string_view cp437) {
  // `at` moves only past bytes that matched, so it never exceeds the size of `text` and substr
  // cannot throw; a text that ends inside a glyph gives a shorter piece and fails the comparison.
  size_t at = 0;
  for (char c : cp437) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      if (at >= text.size() || text[at] != c) return false;
      ++at;
      continue;
    }
    std::string glyph;
    platform::appendUtf8(glyph, platform::cp437Glyph(b));
    if (text.substr(at, glyph.size()) != glyph) return false;
    at += glyph.size();
  }
  return at == text.size();
}

/// True when `text` names the archive `holder` as NAME.EXT.
bool sameHolder(std::string_view text, const FileEntry& holder) {
  if (!holder.ext[0]) return sameText(text, holder.name);
  // TOOLS.ARC splits at its last dot into TOOLS and ARC, each compared with its own field; a text
  // without a dot cannot match an archive that has an extension.
  const size_t dot = text.rfind('.');
  return dot != std::string_view::npos && sameText(text.substr(0, dot), holder.name) &&
         sameText(text.substr(dot + 1), holder.ext);
}

// Decides whether Matcher::begin adds an entry for a disk; a row with none of these leaves the
// disk at kNoNotes.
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
    // Takes all 11 bytes of the name field, trailing blanks included. Matcher::begin compares the
    // same 11, so the two widths must change together.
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
  // Counts become starting rows: with 2 files on disk 1 and 3 on disk 2, `start` goes from 0, 2, 3
  // to 0, 2, 5. File 1 of disk 2 then lands in row 2 + 1 - 1 = 2, right behind the two of disk 1.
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
    // `ids` is in table order, so `i` still indexes cat.files even where the row `r` lies at
    // another position.
    if (const FileNotes* n = cat.notes.file(cat.files[i].notes)) {
      r.longName = n->longName;
      r.contentSize = n->contentSize;
      r.content = n->content;
      r.memberCrc = n->memberCrc;
    }
  }
  return rows;
}

namespace {

/// Matches the rows of an index, as they are read, to the records of a
/// catalogue, and keeps their notes; the catalogue takes them only when
/// every record had its row.
class Matcher : public companion::RowSink {
 public:
  Matcher(Catalogue& cat, std::optional<companion::CatalogueStamp> stamp)
      : cat_(cat), stamp_(stamp) {
    // Carried over because finish replaces the catalogue's notes as a whole, and the value would
    // be lost with them.
    notes_.wanted = cat.notes.wanted;
    // The records in the order of the rows: by disk, then in table order.
    std::vector<size_t> start(size_t{cat.volumeCount()} + 1, 0);
    // Files on volumes 1, 0, 1 give starts 0, 1, 3 and so `expected_` 1, 0, 2. Each placement
    // below moves its volume's start on by one, which keeps table order within a disk.
    for (const FileEntry& f : cat.files) ++start[size_t{f.volumeIndex()} + 1];
    for (size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
    expected_.resize(cat.fileCount());
    for (uint16_t i = 0; i < cat.fileCount(); ++i) {
      expected_[start[cat.file(i).volumeIndex()]++] = i;
    }
    fileNotes_.assign(cat.fileCount(), kNoNotes);
  }

  platform::Status begin(const companion::CompanionRows& head) override {
    // Rows from takeCompanionRows come without a stamp to compare, and this check is then skipped.
    if (stamp_ && (!head.catalogue || *head.catalogue != *stamp_)) {
      return refused("it was not written with this catalogue file");
    }
    // Must precede the loop, which indexes head.disks by volume number.
    if (head.disks.size() != cat_.volumeCount()) {
      return refused("it holds " + std::to_string(head.disks.size()) + " disks, the catalogue " +
                     std::to_string(cat_.volumeCount()));
    }
    diskNotes_.assign(cat_.volumeCount(), kNoNotes);
    for (uint16_t i = 0; i < cat_.volumeCount(); ++i) {
      const companion::DiskRow& d = head.disks[i];
      if (d.number != uint32_t{i} + 1 ||
          !sameText(d.name, std::string_view(cat_.volume(i).name, 11))) {
        return refused("its disk " + std::to_string(uint32_t{i} + 1) + " is not the catalogue's");
      }
      if (!hasNotes(d)) continue;
      diskNotes_[i] = notes_.add(DiskNotes{platform::safeHostPath(d.sourcePath),
                                           platform::safeHostPath(d.sourceKind), d.sourceSize,
                                           d.image, d.sectorsSize, d.sectors, d.indexedAt});
    }
    notes_.settings = head.settings;
    return platform::Status();
  }

  platform::Status file(const companion::FileRowView& r) override {
    // Keeps `expected_` from being read past its end. The count reported includes this first
    // surplus row, not any that may follow it.
    if (seen_ == expected_.size()) return refused(countsSaid(cat_.volumeCount(), seen_ + 1));
    const uint16_t i = expected_[seen_++];
    const FileEntry& f = cat_.file(i);
    const uint16_t v = f.volumeIndex();
    // Restarts at 1 whenever the disk changes, which numbers correctly only because `expected_`
    // keeps the files of a disk together.
    number_ = v == disk_ ? number_ + 1 : 1;
    disk_ = v;
    const FileEntry& placed = f.isArcMember() ? cat_.file(f.dir) : f;
    const bool holderMatches = f.isArcMember() ? sameHolder(r.holder, placed) : r.holder.empty();
    if (r.disk != uint32_t{v} + 1 || r.number != number_ || !sameText(r.name, f.name) ||
        !sameText(r.extension, f.ext) || !holderMatches ||
        !sameText(r.directory, placed.dir != 0 ? dirPath(cat_, placed.dir) : "")) {
      return refused("its file " + std::to_string(number_) + " of disk " +
                     std::to_string(uint32_t{v} + 1) + " is not the catalogue's");
    }
    // A row without notes adds no entry, and its file stays at the kNoNotes set in the
    // constructor.
    if (r.longName || r.contentSize || r.content || r.memberCrc) {
      std::optional<std::string> longName;
      if (r.longName) longName = platform::safeLongName(*r.longName);
      fileNotes_[i] = notes_.add(FileNotes{longName, r.contentSize, r.content, r.memberCrc});
    }
    return platform::Status();
  }

  /// After the reading ended with `read`: "" when every record had its
  /// row, and the catalogue then keeps the notes; else why not.
  std::string finish(const platform::Status& read) {
    // Missing rows show only once the reading has ended well; the refusal passed back in here then
    // takes the failure branch below.
    if (read.ok() && seen_ != expected_.size()) {
      return finish(refused(countsSaid(cat_.volumeCount(), seen_)));
    }
    if (!read.ok()) {
      // The records hold numbers into these notes, so both are reset together. Notes the catalogue
      // had before the attempt go as well.
      cat_.notes.clear();
      for (VolumeEntry& v : cat_.volumes) v.notes = kNoNotes;
      for (FileEntry& f : cat_.files) f.notes = kNoNotes;
      return read.message();
    }
    // These numbers were given out by `notes_` and mean nothing in the catalogue's old notes, so
    // they are valid only together with the move below.
    for (uint16_t i = 0; i < cat_.volumeCount(); ++i) cat_.volume(i).notes = diskNotes_[i];
    for (size_t i = 0; i < fileNotes_.size(); ++i) cat_.files[i].notes = fileNotes_[i];
    notes_.kept = true;
    cat_.notes = std::move(notes_);
    return "";
  }

 private:
  static platform::Status refused(std::string why) {
    return platform::Status(platform::Status::Code::Foreign, std::move(why));
  }
  std::string countsSaid(size_t disks, size_t files) const {
    return "it holds " + std::to_string(disks) + " disks and " + std::to_string(files) +
           " files, the catalogue " + std::to_string(cat_.volumeCount()) + " and " +
           std::to_string(cat_.fileCount());
  }

  Catalogue& cat_;
  std::optional<companion::CatalogueStamp> stamp_;
  CatalogueNotes notes_;
  // The file index that each coming row must match; `seen_` is the position of the next one.
  std::vector<uint16_t> expected_;
  std::vector<uint32_t> diskNotes_, fileNotes_;
  size_t seen_ = 0;
  uint16_t disk_ = UINT16_MAX;
  uint32_t number_ = 0;
};

}  // namespace

std::string takeCompanionRows(Catalogue& cat, const companion::CompanionRows& rows) {
  Matcher matcher(cat, std::nullopt);
  platform::Status read = matcher.begin(rows);
  // Stops at the first refused row. finish has to run in either case, as it alone installs or
  // clears the notes.
  for (size_t i = 0; read.ok() && i < rows.files.size(); ++i) {
    const companion::FileRow& f = rows.files[i];
    companion::FileRowView view{f.disk,   f.number,     f.directory,   f.name,    f.extension,
                                f.holder, std::nullopt, f.contentSize, f.content, f.memberCrc};
    if (f.longName) view.longName = *f.longName;
    read = matcher.file(view);
  }
  return matcher.finish(read);
}

std::string takeCompanionNotes(Catalogue& cat, companion::Database& db,
                               const companion::CatalogueStamp& stamp) {
  Matcher matcher(cat, stamp);
  // No catalogue holds more disks and files than these.
  const companion::CompanionLimits limits{kMostStoredDisks, kMostStoredCount};
  // A failed read goes to finish like a refused row, so the catalogue ends without notes and the
  // caller gets the message.
  const platform::Status read = companion::readCompanion(db, matcher, limits);
  return matcher.finish(read);
}

}  // namespace catalogue
