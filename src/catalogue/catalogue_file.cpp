#include "catalogue/catalogue_file.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>

#include "catalogue/record_io.h"
#include "catalogue/resolve_file_name.h"
#include "catalogue/temporary_name.h"
#include "catalogue/text_lines.h"
#include "platform/dos_names.h"

namespace catalogue {

namespace {

constexpr char kBell = 7;
constexpr size_t kVolumeRecordSize = 26;
constexpr size_t kFileFieldsSize = 25;

uint16_t le16(const unsigned char* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }
uint32_t le32(const unsigned char* b) {
  return static_cast<uint32_t>(le16(b)) | (static_cast<uint32_t>(le16(b + 2)) << 16);
}

void decodeVolume(const unsigned char* b, VolumeEntry& v) {
  std::memcpy(v.name, b, 11);
  v.name[11] = '\0';
  v.totalBytes = le32(b + 11);
  v.freeBytes = le32(b + 15);
  v.fileCount = le16(b + 19);
  v.dirCount = le16(b + 21);
  v.indexedDate = le16(b + 23);
  v.bootable = static_cast<char>(b[25]);
}

/// The 25 stored bytes of a file; the name and extension always end in a
/// terminator, whatever the file held in their last byte.
inline void decodeFileFields(const unsigned char* b, FileEntry& f) {
  std::memcpy(f.name, b, 9);
  f.name[8] = '\0';
  std::memcpy(f.ext, b + 9, 4);
  f.ext[3] = '\0';
  f.date = le16(b + 13);
  f.time = le16(b + 15);
  f.size = le32(b + 17);
  f.volume = le16(b + 21);
  f.dir = le16(b + 23);
}

void put16(unsigned char* b, uint16_t value) {
  b[0] = static_cast<unsigned char>(value & 0xFF);
  b[1] = static_cast<unsigned char>(value >> 8);
}
void put32(unsigned char* b, uint32_t value) {
  put16(b, static_cast<uint16_t>(value & 0xFFFF));
  put16(b + 2, static_cast<uint16_t>(value >> 16));
}

/// Texts up to this length go straight into the writer's buffer.
constexpr size_t kInPlaceText = 1024;

/// Copies a short text eight bytes at a time (a block copy costs more to
/// start than these texts take).
void copyShort(unsigned char* to, const char* from, size_t n) {
  if (n < 8) {
    for (size_t k = 0; k < n; ++k) to[k] = static_cast<unsigned char>(from[k]);
    return;
  }
  for (size_t k = 0; k + 8 < n; k += 8) std::memcpy(to + k, from + k, 8);
  std::memcpy(to + n - 8, from + n - 8, 8);
}

/// The text after `lead` lead bytes and before a line feed, in place.
unsigned char* claimLine(RecordWriter& w, size_t lead, const char* text, size_t length) {
  unsigned char* at = w.claim(lead + length + 1);
  copyShort(at + lead, text, length);
  at[lead + length] = '\n';
  return at;
}

void writeText(RecordWriter& w, const OwnedText& text) {
  if (!text.present()) {
    w.byte(' ');
    return;
  }
  const char* chars = text.c_str();
  const size_t length = std::strlen(chars);
  if (length > kInPlaceText) {
    w.byte('C');
    w.line(chars);
    return;
  }
  claimLine(w, 1, chars, length)[0] = 'C';
}

/// One load of an open catalogue file into the catalogue tables.
class Loader {
 public:
  Loader(Catalogue& cat, Console& con, platform::File& file, const std::string& name,
         const CatalogueLimits& limits)
      : cat_(cat), con_(con), file_(file), in_(file), name_(name), limits_(limits) {}

  LoadOutcome run() {
    freeCatalogue(cat_, con_);
    con_.printf("\nLoading...");
    LoadOutcome outcome;
    try {
      outcome = readAll();
    } catch (const std::bad_alloc&) {
      outcome = LoadOutcome::OutOfCore;
    }
    if (outcome == LoadOutcome::Loaded) {
      con_.printf("\n");
      if (!file_.close()) con_.printf("%cError closing file\n", kBell);
      cat_.volumeCount = volumes_;
      cat_.dirCount = dirs_;
      cat_.fileCount = files_;
      cat_.unsaved = false;
      return outcome;
    }
    if (outcome == LoadOutcome::ReadError) reportReadError();
    if (outcome == LoadOutcome::OutOfCore) {
      con_.printf("\n%cOut of core in routine getdrv, quit and restart recommended\n", kBell);
    }
    file_.close();
    emptyTables();
    return outcome;
  }

 private:
  LoadOutcome readAll() {
    char text[kTextRoom + 1];
    LineRead magic = in_.line(text, kMagicRoom);
    if (magic == LineRead::EndOfFile) return LoadOutcome::ReadError;
    if (magic == LineRead::TooLong || std::strcmp(text, "DRAVENTO") != 0) {
      con_.printf("%c\n%s is not a DRAVENTO database!\n", kBell, name_.c_str());
      return LoadOutcome::NotCatalogue;
    }
    if (in_.line(text, kVersionRoom) != LineRead::Ok) return LoadOutcome::ReadError;
    const bool release1 = text[0] == '1';

    for (uint16_t* count : {&volumes_, &dirs_, &files_}) {
      if (!in_.word(*count) || *count == 0xFFFF) return LoadOutcome::ReadError;
    }
    // Entry 0 "Root" is part of every catalogue.
    if (dirs_ == 0) return LoadOutcome::ReadError;
    if (volumes_ > std::min(limits_.maxDisks, cat_.maxDisks()) ||
        dirs_ > std::min(limits_.maxSubdirs, cat_.maxSubdirs()) ||
        files_ > std::min(limits_.maxFiles, cat_.maxFiles())) {
      con_.printf("\n%cDatabase too large, has %d files, %d disks, %d subdirectories.\n", kBell,
                  files_, volumes_, dirs_);
      con_.printf("Configuration info must be changed to read this database.\n");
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
      if (!in_.word(volume)) return LoadOutcome::ReadError;
      size_t length = 0;
      if (in_.line(text, kTextRoom, length) != LineRead::Ok) return LoadOutcome::ReadError;
      cat_.dirPath[i].setInArena(keep(text, length));
      cat_.dirVolume[i] = volume;
      ns_ = i;
      if (i > 0 && volume >= volumes_) return LoadOutcome::ReadError;
    }

    // The file records in one block of the catalogue's arena, their texts
    // in its growing blocks.
    auto* records = static_cast<FileEntry*>(cat_.arena.allocateBlock(size_t{files_} * sizeof(FileEntry)));
    for (uint16_t i = 0; i < files_; ++i) {
      FileEntry& f = *new (records + i) FileEntry;
      cat_.files[i] = FileRef::inArena(&f);
      nf_ = i;
      filesBegun_ = i + 1;
      cat_.order[i] = i;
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
      if (!readText(f.comment, text)) return LoadOutcome::ReadError;
      if (!release1 && !readText(f.category, text)) return LoadOutcome::ReadError;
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

  /// A marker byte and, unless it is a blank, the text line it announces.
  bool readText(OwnedText& into, char* text) {
    int marker = in_.getByte();
    if (marker < 0) return false;
    if (marker == ' ') return true;
    size_t length = 0;
    if (in_.line(text, kTextRoom, length) != LineRead::Ok) return false;
    into.setInArena(keep(text, length));
    return true;
  }

  /// A copy of the text in the catalogue's arena, at an even address.
  const char* keep(const char* text, size_t length) {
    char* at = static_cast<char*>(cat_.arena.allocate(length + 1, 2));
    std::memcpy(at, text, length);
    at[length] = '\0';
    return at;
  }

  const char* volumeNameOf(const FileEntry& f, bool known = true) const {
    uint16_t v = f.volumeIndex();
    if (!known) return "";
    if (v < volumes_ && static_cast<int>(v) <= nv_ && cat_.volumes[v]) return cat_.volumes[v]->name;
    return "";
  }

  void reportReadError() {
    con_.printf("%c\nError reading database, nv, ns, nf = %d, %d, %d.\n", kBell, nv_, ns_, nf_);
    if (nf_ >= 1) {
      const FileEntry& good = *cat_.files[nf_ - 1];
      const FileEntry& bad = *cat_.files[nf_];
      con_.printf("Last good, first bad: %.8s.%.3s on %.11s and %.8s.%.3s on %.11s\n", good.name,
                  good.ext, volumeNameOf(good), bad.name, bad.ext, volumeNameOf(bad, badVolumeKnown_));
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
  Console& con_;
  platform::File& file_;
  RecordReader in_;
  const std::string& name_;
  CatalogueLimits limits_;
  uint16_t volumes_ = 0;
  uint16_t dirs_ = 0;
  uint16_t files_ = 0;
  int nv_ = -1;
  int ns_ = -1;
  int nf_ = -1;
  int filesBegun_ = 0;
  bool badVolumeKnown_ = true;  // the volume word of file nf was read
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

bool askCatalogueFileName(Catalogue& cat, Console& con, const char* prompt) {
  cat.catalogueFileName = resolveFileName(std::move(cat.catalogueFileName),
                                          con.os().environment("DRVODIR"), "DRAVENTO.DIR");
  con.printf(prompt, cat.catalogueFileName ? cat.catalogueFileName->c_str() : "");
  std::optional<std::string> answer = con.readInputLine(60, true);
  cat.catalogueFileName = resolveFileName(std::move(answer), std::move(cat.catalogueFileName), "");
  if (con.inputAborted) return false;
  con.os().resetDisks();
  return cat.catalogueFileName.has_value();
}

LoadOutcome readCatalogue(Catalogue& cat, Console& con, platform::File& in,
                          const std::string& name, const CatalogueLimits& limits) {
  return Loader(cat, con, in, name, limits).run();
}

bool writeCatalogue(const Catalogue& cat, platform::File& out) {
  RecordWriter w(out);
  w.line("DRAVENTO");
  w.line("3.1");
  w.word(cat.volumeCount);
  w.word(cat.dirCount);
  w.word(cat.fileCount);
  for (uint16_t i = 0; i < cat.volumeCount; ++i) {
    const VolumeEntry& v = cat.volume(i);
    unsigned char* record = w.claim(kVolumeRecordSize);
    std::memcpy(record, v.name, 11);
    put32(record + 11, v.totalBytes);
    put32(record + 15, v.freeBytes);
    put16(record + 19, v.fileCount);
    put16(record + 21, v.dirCount);
    put16(record + 23, v.indexedDate);
    record[25] = static_cast<unsigned char>(v.bootable);
  }
  for (uint16_t i = 0; i < cat.dirCount; ++i) {
    const char* path = cat.dirPath[i].c_str();
    const size_t length = std::strlen(path);
    if (length > kInPlaceText) {
      w.word(cat.dirVolume[i]);
      w.line(path);
      continue;
    }
    put16(claimLine(w, 2, path, length), cat.dirVolume[i]);
  }
  for (uint16_t i = 0; i < cat.fileCount; ++i) {
    const FileEntry& f = cat.file(i);
    unsigned char* fields = w.claim(kFileFieldsSize);
    std::memcpy(fields, f.name, 9);
    std::memcpy(fields + 9, f.ext, 4);
    put16(fields + 13, f.date);
    put16(fields + 15, f.time);
    put32(fields + 17, f.size);
    put16(fields + 21, f.volume);
    put16(fields + 23, f.dir);
    writeText(w, f.comment);
    writeText(w, f.category);
  }
  return w.flush();
}

void loadCatalogue(Catalogue& cat, Console& con, const CatalogueLimits& limits) {
  if (cat.unsaved && cat.volumeCount > 0) {
    con.printf("\n%cDatabase has not been saved, reading will destroy the in-core data.\n", kBell);
    con.printf("Do you want to do this (Y/N)? ");
    if (!con.askYesNo(0)) return;
  }
  if (!askCatalogueFileName(cat, con, "\nName of input file (default %s): ")) return;
  const std::string name = *cat.catalogueFileName;
  std::unique_ptr<platform::File> in = con.os().open(name, platform::OpenMode::Read);
  if (!in) {
    con.printf("%cFile %s not found\n", kBell, name.c_str());
    return;
  }
  readCatalogue(cat, con, *in, name, limits);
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
    if (!con.askYesNo(-1)) {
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
