#include "catalogue/catalogue_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>

#include "catalogue/catalogue_format.h"
#include "catalogue/catalogue_notices.h"
#include "catalogue/record_io.h"
#include "catalogue/resolve_file_name.h"
#include "catalogue/table_limits.h"
#include "catalogue/temporary_name.h"
#include "catalogue/text_lines.h"
#include "platform/dos_names.h"
#include "platform/screen_code.h"

namespace catalogue {

namespace {

using platform::kBell;

/// One load of an open catalogue file into the catalogue tables; it prints
/// nothing and tells what happened in its result.
class Loader {
 public:
  Loader(Catalogue& cat, platform::File& file, const CatalogueLimits& limits)
      : cat_(cat), file_(file), in_(file), limits_(limits) {}

  LoadResult run() {
    freeCatalogue(cat_);
    try {
      result_.outcome = readAll();
    } catch (const std::bad_alloc&) {
      result_.outcome = LoadOutcome::OutOfCore;
    }
    if (result_.outcome == LoadOutcome::Loaded) {
      result_.closeFailed = !file_.close();
      cat_.volumeCount = volumes_;
      cat_.dirCount = dirs_;
      cat_.fileCount = files_;
      cat_.unsaved = false;
      assertIndexesInRange(cat_);
      return result_;
    }
    if (result_.outcome == LoadOutcome::ReadError) placeReadError();
    file_.close();
    emptyTables();
    assertConsistent(cat_);
    return result_;
  }

 private:
  LoadOutcome readAll() {
    char text[kTextRoom + 1];
    switch (readHeaderLines(in_, text)) {
      case HeaderRead::Ok:
        break;
      case HeaderRead::ReadError:
        return LoadOutcome::ReadError;
      case HeaderRead::NotCatalogue:
        return LoadOutcome::NotCatalogue;
    }
    const bool release1 = isRelease1(text);

    CatalogueCounts& counts = result_.counts;
    if (!readCounts(in_, counts)) return LoadOutcome::ReadError;
    volumes_ = counts.volumes;
    dirs_ = counts.dirs;
    files_ = counts.files;
    if (volumes_ > std::min(limits_.maxDisks, cat_.maxDisks()) ||
        dirs_ > std::min(limits_.maxSubdirs, cat_.maxSubdirs()) ||
        files_ > std::min(limits_.maxFiles, cat_.maxFiles())) {
      return LoadOutcome::TooLarge;
    }

    for (uint16_t i = 0; i < volumes_; ++i) {
      cat_.volumes[i] = std::make_unique<VolumeEntry>();
      nv_ = i;
      const unsigned char* record = in_.take(kVolumeRecordSize);
      if (!record) return LoadOutcome::ReadError;
      decodeVolume(record, *cat_.volumes[i]);
    }

    for (uint16_t i = 0; i < dirs_; ++i) {
      uint16_t volume = 0;
      size_t length = 0;
      if (!readSubdirectory(in_, volume, text, length)) return LoadOutcome::ReadError;
      cat_.dirPath[i].setInArena(keep(text, length));
      cat_.dirVolume[i] = volume;
      ns_ = i;
      if (i > 0 && volume >= volumes_) return LoadOutcome::ReadError;
    }

    // The file records in one block of the catalogue's arena, their texts
    // in its growing blocks.
    auto* records =
        static_cast<FileEntry*>(cat_.arena.allocateBlock(size_t{files_} * sizeof(FileEntry)));
    // Most files carry no texts: their fields and two blank markers are
    // taken in one piece when the buffer holds them.
    const size_t bareRecord = kFileFieldsSize + (release1 ? 1 : 2);
    FileRef* const slots = cat_.files.data();
    uint16_t* const order = cat_.order.data();
    for (uint16_t i = 0; i < files_; ++i) {
      // A run of files without texts, each taken in one piece while the
      // buffer holds it; nothing in it can throw, so the count of records
      // begun is brought up to date at its end.
      while (const unsigned char* bare = in_.buffered(bareRecord)) {
        if (bare[kFileFieldsSize] != kNoTextMarker || bare[bareRecord - 1] != kNoTextMarker) break;
        FileEntry& f = *new (records + i) FileEntry;
        assert(!slots[i]);
        slots[i].fillEmpty(&f);
        order[i] = i;
        decodeFileFields(bare, f);
        in_.skip(bareRecord);
        if (!indexesInRange(f, i)) {
          nf_ = i;
          filesBegun_ = i + 1;
          return LoadOutcome::ReadError;
        }
        if (f.isArcMember() && f.dir > i) archiveNamedAhead_ = true;
        if (++i == files_) break;
      }
      filesBegun_ = i;
      nf_ = i - 1;
      if (i == files_) break;
      FileEntry& f = *new (records + i) FileEntry;
      assert(!slots[i]);
      slots[i].fillEmpty(&f);
      nf_ = i;
      filesBegun_ = i + 1;
      order[i] = i;
      if (takeWholeRecord(f, release1)) {
        if (!indexesInRange(f, i)) return LoadOutcome::ReadError;
        if (f.isArcMember() && f.dir > i) archiveNamedAhead_ = true;
        continue;
      }
      if (const unsigned char* whole = in_.take(kFileFieldsSize)) {
        decodeFileFields(whole, f);
      } else {
        unsigned char fields[kFileFieldsSize] = {};
        const size_t got = in_.read(fields, sizeof fields);
        decodeFileFields(fields, f);
        badVolumeKnown_ = got >= 23;
        return LoadOutcome::ReadError;
      }
      if (!indexesInRange(f, i)) return LoadOutcome::ReadError;
      if (f.isArcMember() && f.dir > i) archiveNamedAhead_ = true;
      if (!readText(f.comment)) return LoadOutcome::ReadError;
      if (!release1 && !readText(f.category)) return LoadOutcome::ReadError;
    }

    // Archives named before they are read can only be checked now.
    for (uint16_t i = 0; archiveNamedAhead_ && i < files_; ++i) {
      const FileEntry& f = *cat_.files[i];
      if (f.isArcMember() && f.dir > i && cat_.files[f.dir]->isArcMember()) {
        nf_ = i;
        return LoadOutcome::ReadError;
      }
    }
    return LoadOutcome::Loaded;
  }

  /// No later command may follow an index of file `i` beyond the tables.
  bool indexesInRange(const FileEntry& f, uint16_t i) const {
    if (f.volumeIndex() >= volumes_) return false;
    if (!f.isArcMember()) return f.dir < dirs_;
    if (f.dir >= files_) return false;
    return f.dir > i || !cat_.files[f.dir]->isArcMember();
  }

  /// The longest a file record can be, and some room to read past it.
  static constexpr size_t kLongestRecord = kFileFieldsSize + 2 * (1 + kTextRoom + 1) + 32;
  /// Arena room for the texts of one record laid out as arena texts, and
  /// the sixteen bytes a move may run past the last.
  static constexpr size_t kRecordTextsRoom = 2 * (kTextRoom + OwnedText::kOverhead + 1) + 16;

  /// The common case of a file record with texts: when the buffer holds the
  /// longest record there can be, its fields and texts are taken through
  /// one cursor into `f` and the arena, and it is true. A text with a
  /// terminator in it or too long for its room leaves everything as it
  /// was: false, and the record is read piece by piece.
  bool takeWholeRecord(FileEntry& f, bool release1) {
    const unsigned char* const record = in_.buffered(kLongestRecord);
    if (!record) return false;
    char* const room = static_cast<char*>(cat_.arena.reserve(kRecordTextsRoom, kArenaTextAlign));
    const unsigned char* at = record + kFileFieldsSize;
    char* out = room;
    char* starts[2] = {nullptr, nullptr};
    for (int t = 0; t < (release1 ? 1 : 2); ++t) {
      if (*at++ == kNoTextMarker) continue;
      // The room reserved lets the moves cover every length up to the
      // text's room and the line feed after it.
      const size_t readable = kLongestRecord - static_cast<size_t>(at - record);
      const size_t length = copyPlainLine(at, readable, out + 1, kTextRoom + 2, kTextRoom);
      if (length == kNotPlainLine) return false;
      out[0] = OwnedText::lengthByte(length);
      starts[t] = out;
      out += (length + OwnedText::kOverhead + 1) & ~size_t{1};
      at += length + 1;
    }
    decodeFileFields(record, f);
    cat_.arena.commit(static_cast<size_t>(out - room));
    if (starts[0]) f.comment.setInArena(starts[0]);
    if (starts[1]) f.category.setInArena(starts[1]);
    in_.skip(static_cast<size_t>(at - record));
    return true;
  }

  /// A marked text into `into`, read straight into the catalogue's arena
  /// (at an even address) and kept there up to its first terminator; false
  /// on a read error.
  bool readText(OwnedText& into) {
    char* start =
        static_cast<char*>(cat_.arena.reserve(kTextRoom + OwnedText::kOverhead, kArenaTextAlign));
    char* at = start + 1;
    size_t length = 0;
    switch (readMarkedText(in_, at, length)) {
      case TextRead::None:
        return true;
      case TextRead::Text:
        start[0] = OwnedText::lengthByte(length);
        at[length] = '\0';
        cat_.arena.commit(length + OwnedText::kOverhead);
        into.setInArena(start);
        return true;
      case TextRead::ReadError:
        return false;
    }
    return false;
  }

  /// A copy of the text in the catalogue's arena, laid out as an arena
  /// text (see OwnedText::setInArena).
  const char* keep(const char* text, size_t length) {
    char* start =
        static_cast<char*>(cat_.arena.allocate(length + OwnedText::kOverhead, kArenaTextAlign));
    start[0] = OwnedText::lengthByte(length);
    std::memcpy(start + 1, text, length);
    start[length + 1] = '\0';
    return start;
  }
  /// Arena texts start at even addresses: the odd ones mark them.
  static constexpr size_t kArenaTextAlign = 2;

  const char* volumeNameOf(const FileEntry& f, bool known = true) const {
    uint16_t v = f.volumeIndex();
    if (!known) return "";
    if (v < volumes_ && static_cast<int>(v) <= nv_ && cat_.volumes[v]) return cat_.volumes[v]->name;
    return "";
  }

  /// Notes where the read stopped, before the tables are emptied.
  void placeReadError() {
    result_.lastVolume = nv_;
    result_.lastSubdirectory = ns_;
    result_.lastFile = nf_;
    if (nf_ >= 1) {
      const FileEntry& good = *cat_.files[nf_ - 1];
      const FileEntry& bad = *cat_.files[nf_];
      result_.lastGood = LoadResult::FileNaming{good.name, good.ext, volumeNameOf(good)};
      result_.firstBad =
          LoadResult::FileNaming{bad.name, bad.ext, volumeNameOf(bad, badVolumeKnown_)};
    }
  }

  /// Frees every record begun and leaves only entry 0 "Root".
  void emptyTables() {
    for (int i = 0; i <= nv_; ++i) cat_.volumes[i].reset();
    for (int i = 0; i <= ns_; ++i) {
      cat_.dirPath[i].reset();
      cat_.dirVolume[i] = 0;
    }
    for (int i = 0; i < filesBegun_; ++i) cat_.files[i].reset();
    cat_.arena.release();
    cat_.volumeCount = 0;
    cat_.fileCount = 0;
    createRootEntry(cat_);
    if (cat_.dirPath.empty()) cat_.dirCount = 0;
  }

  Catalogue& cat_;
  platform::File& file_;
  RecordReader in_;
  CatalogueLimits limits_;
  LoadResult result_;
  uint16_t volumes_ = 0;
  uint16_t dirs_ = 0;
  uint16_t files_ = 0;
  int nv_ = -1;
  int ns_ = -1;
  int nf_ = -1;
  int filesBegun_ = 0;
  bool badVolumeKnown_ = true;      // the volume word of file nf was read
  bool archiveNamedAhead_ = false;  // a member names an archive read later
};

/// Moves the finished scratch file into place with one rename, so that
/// `name` names a whole catalogue, the old one or the new one, at every
/// moment. With `keepBackup` and an old file present, the old file is given
/// the backup name as a second name first (an older backup is moved aside
/// and deleted only once everything else has succeeded). On failure the old
/// file and the old backup are as they were. Prints the outcome messages.
bool moveIntoPlace(Console& con, const std::string& scratch, const std::string& name,
                   const std::string& backup, bool keepBackup) {
  platform::Platform& os = con.os();
  // The scratch file is ours alone; a name that cannot take it (a directory,
  // a protected file) is one the new file could not have been made under.
  auto cannotTake = [&] {
    con.printf("%cUnable to open file %s for output\n", kBell, name.c_str());
    return false;
  };
  auto replace = [&] {
    if (!os.replaceFile(scratch, name)) return false;
    os.syncDirectory(name);
    return true;
  };
  if (!keepBackup || !os.fileExists(name)) return replace() || cannotTake();
  std::optional<std::string> stash;
  if (os.nameTaken(backup)) {
    // Only a file can be erased; a directory or a link there stays.
    if (os.fileExists(backup)) stash = moveAside(os, backup);
    if (!stash) {
      con.printf("%cUnable to erase old .BAK file, new file not saved\n", kBell);
      return false;
    }
  }
  auto restoreBackup = [&] {
    if (stash) os.renameFile(*stash, backup);
  };
  if (!os.linkFile(name, backup)) {
    restoreBackup();
    con.printf("%cUnable to rename %s as %s, new file not saved\n", kBell, name.c_str(),
               backup.c_str());
    return false;
  }
  if (!replace()) {
    os.removeFile(backup);
    restoreBackup();
    return cannotTake();
  }
  if (stash) {
    os.removeFile(*stash);
    con.printf("Erasing old .BAK file\n");
  }
  con.printf("Old file renamed %s\n", backup.c_str());
  return true;
}

}  // namespace

std::optional<std::string> offeredCatalogueName(std::optional<std::string> last,
                                                platform::Platform& os) {
  return completeFileName(std::move(last), os.environment("DRVODIR"), "DRAVENTO.DIR");
}

bool askCatalogueFileName(Catalogue& cat, Console& con, const char* prompt) {
  cat.catalogueFileName = offeredCatalogueName(std::move(cat.catalogueFileName), con.os());
  con.printf(prompt, cat.catalogueFileName ? cat.catalogueFileName->c_str() : "");
  std::optional<std::string> answer = con.readInputLine(60, true);
  cat.catalogueFileName = resolveFileName(std::move(answer), std::move(cat.catalogueFileName), "");
  if (con.inputAborted) return false;
  con.os().resetDisks();
  return cat.catalogueFileName.has_value();
}

LoadResult readCatalogueFile(Catalogue& cat, platform::File& in, const CatalogueLimits& limits) {
  return Loader(cat, in, limits).run();
}

LoadOutcome readCatalogue(Catalogue& cat, Console& con, platform::File& in, const std::string& name,
                          const CatalogueLimits& limits) {
  freeCatalogue(cat, con);
  con.printf("\nLoading...");
  const LoadResult r = readCatalogueFile(cat, in, limits);
  switch (r.outcome) {
    case LoadOutcome::Loaded:
      con.printf("\n");
      if (r.closeFailed) con.printf("%cError closing file\n", kBell);
      break;
    case LoadOutcome::NotCatalogue:
      con.printf("%c\n%s is not a DRAVENTO database!\n", kBell, name.c_str());
      break;
    case LoadOutcome::TooLarge:
      con.printf("\n%cDatabase too large, has %d files, %d disks, %d subdirectories.\n", kBell,
                 r.counts.files, r.counts.volumes, r.counts.dirs);
      con.printf("Configuration info must be changed to read this database.\n");
      con.printf("%s\n", limitsNeededLine(r.counts).c_str());
      break;
    case LoadOutcome::ReadError:
      con.printf("%c\nError reading database, nv, ns, nf = %d, %d, %d.\n", kBell, r.lastVolume,
                 r.lastSubdirectory, r.lastFile);
      if (r.lastGood && r.firstBad) {
        con.printf("Last good, first bad: %.8s.%.3s on %.11s and %.8s.%.3s on %.11s\n",
                   r.lastGood->name.c_str(), r.lastGood->ext.c_str(), r.lastGood->volume.c_str(),
                   r.firstBad->name.c_str(), r.firstBad->ext.c_str(), r.firstBad->volume.c_str());
      }
      break;
    case LoadOutcome::OutOfCore:
      con.printf("\n%cOut of core in routine getdrv, quit and restart recommended\n", kBell);
      break;
  }
  return r.outcome;
}

bool writeCatalogue(const Catalogue& cat, platform::File& out) {
  RecordWriter w(out);
  writeHeader(w, CatalogueCounts{cat.volumeCount, cat.dirCount, cat.fileCount});
  for (uint16_t i = 0; i < cat.volumeCount; ++i)
    encodeVolume(cat.volume(i), w.claim(kVolumeRecordSize));
  for (uint16_t i = 0; i < cat.dirCount; ++i) {
    writeSubdirectory(w, cat.dirVolume[i], cat.dirPath[i].c_str(), cat.dirPath[i].size());
  }
  // An arena text can be read in whole pieces past its end (the arena
  // leaves room after each block), so a short one is moved without waiting
  // for its length. Its length byte and terminator lie inside the block:
  // the pieces end within kPieceRun - 1 bytes after its last byte.
  static_assert(RecordArena::kReadSlack + 1 >= RecordWriter::kPieceRun);
  auto writeText = [&w](const OwnedText& text) {
    const size_t length = text.size();
    if (text.inArena() && length < RecordWriter::kPieceRun) {
      w.pieceLine(kTextMarker, text.c_str(), length);
      return;
    }
    writeMarkedText(w, text.present() ? text.c_str() : nullptr, length);
  };
  for (uint16_t i = 0; i < cat.fileCount; ++i) {
    const FileEntry& f = cat.file(i);
    // A file without texts in one piece: its fields and two blank markers.
    if (!f.comment.present() && !f.category.present()) {
      unsigned char* at = w.claim(kFileFieldsSize + 2);
      encodeFileFields(f, at);
      at[kFileFieldsSize] = at[kFileFieldsSize + 1] = kNoTextMarker;
      continue;
    }
    encodeFileFields(f, w.claim(kFileFieldsSize));
    writeText(f.comment);
    writeText(f.category);
  }
  return w.flush();
}

void loadCatalogue(Catalogue& cat, Console& con, const CatalogueLimits& limits) {
  if (cat.unsaved && cat.volumeCount > 0) {
    con.printf("\n%cDatabase has not been saved, reading will destroy the in-core data.\n", kBell);
    con.printf("Do you want to do this (Y/N)? ");
    if (!con.askYesNo(DefaultAnswer::No)) return;
  }
  if (!askCatalogueFileName(cat, con, "\nName of input file (default %s): ")) return;
  loadCatalogueFile(cat, con, *cat.catalogueFileName, limits);
}

std::optional<LoadOutcome> loadCatalogueFile(Catalogue& cat, Console& con, const std::string& name,
                                             const CatalogueLimits& limits) {
  std::unique_ptr<platform::File> in = con.os().open(name, platform::OpenMode::Read);
  if (!in) {
    con.printf("%cFile %s not found\n", kBell, name.c_str());
    return std::nullopt;
  }
  return readCatalogue(cat, con, *in, name, limits);
}

void saveCatalogue(Catalogue& cat, Console& con, bool makeBakFiles) {
  if (!askCatalogueFileName(cat, con, "\nName of output file (default %s): ")) return;
  const std::string name = *cat.catalogueFileName;
  const std::string backup = backupNameOf(name);
  platform::Platform& os = con.os();
  // DOS names know no case: "x.bak" has the extension .BAK as well.
  if (makeBakFiles && platform::sameDosName(backup, name)) {
    con.printf("%cYou don't really want to use .BAK as the file extension do you?\n", kBell);
    return;
  }
  if (!makeBakFiles && os.fileExists(name)) {
    con.printf("File %s already exists, OK to overwrite it (Y/N)? ", name.c_str());
    if (!con.askYesNo(DefaultAnswer::None)) {
      con.printf("Database not saved\n");
      return;
    }
  }
  // The new catalogue is written to a scratch file beside the old one,
  // made to last (synced) and closed before it takes the name.
  removeLeftoverScratch(os, name);
  std::optional<ScratchFile> scratch = createScratchBeside(os, name);
  if (!scratch) {
    con.printf("%cUnable to open file %s for output\n", kBell, name.c_str());
    return;
  }
  platform::File& out = *scratch->file;
  if (!writeCatalogue(cat, out) || !out.sync()) {
    con.printf("%cError writing file\n", kBell);
    out.close();
    os.removeFile(scratch->name);
    return;
  }
  if (!out.close()) {
    con.printf("%cError closing file\n", kBell);
    os.removeFile(scratch->name);
    return;
  }
  if (!moveIntoPlace(con, scratch->name, name, backup, makeBakFiles)) {
    os.removeFile(scratch->name);
    return;
  }
  con.printf("Written to disk\n");
  cat.unsaved = false;
}

}  // namespace catalogue
