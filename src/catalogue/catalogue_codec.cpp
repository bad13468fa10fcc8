/*
 * Turns the bytes of a catalogue file into filled tables and back. decode() hands the work to a
 * single-use Decoder, which empties the tables and then reads header, counts, volumes,
 * subdirectories and files in that order, since later parts are checked against the counts. Its
 * progress lives in members, so that after a read error it can still tell how far it got before it
 * clears the tables again. encode() works out the exact length first and then writes the file
 * records straight into the buffer.
 */
#include "catalogue/catalogue_codec.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>

namespace catalogue {

using platform::ByteCursor;

namespace {

/// One load of the bytes of a catalogue file into the catalogue tables; it
/// prints nothing and tells what happened in its result.
class Decoder {
 public:
  Decoder(std::string_view bytes, const CatalogueLimits& limits, Catalogue& cat)
      : in_(bytes), cat_(cat), limits_(limits) {}

  LoadResult run() {
    freeCatalogue(cat_);
    // The tables and the text pool grow while reading, and that may throw; the half-filled
    // catalogue is then cleared below as after any other failure.
    try {
      result_.outcome = readAll();
    } catch (const std::bad_alloc&) {
      result_.outcome = LoadOutcome::OutOfCore;
    }
    if (result_.outcome == LoadOutcome::Loaded) {
      cat_.unsaved = false;
      assertIndexesInRange(cat_);
      return result_;
    }
    if (result_.outcome == LoadOutcome::ReadError) placeReadError();
    // Records read before the failure must go: order is filled only after the last file, so it
    // would not match the files already in the table.
    freeCatalogue(cat_);
    createRootEntry(cat_);
    assertConsistent(cat_);
    return result_;
  }

 private:
  LoadOutcome readAll() {
    bool release1 = false;
    switch (readHeaderLines(in_, release1)) {
      case HeaderRead::Ok:
        break;
      case HeaderRead::ReadError:
        return LoadOutcome::ReadError;
      case HeaderRead::NotCatalogue:
        return LoadOutcome::NotCatalogue;
    }
    // A reference into the result, so counts read before a failure still reach the caller;
    // indexesInRange reads them there too.
    CatalogueCounts& counts = result_.counts;
    if (!readCounts(in_, counts)) return LoadOutcome::ReadError;
    // A count equal to the maximum still fits, and the smaller of the two maxima decides: with
    // limits of 100 disks and tables made for 50, a header with 51 is TooLarge and one with 50
    // goes on.
    if (counts.volumes > std::min(limits_.maxDisks, cat_.maxDisks()) ||
        counts.dirs > std::min(limits_.maxSubdirs, cat_.maxSubdirs()) ||
        counts.files > std::min(limits_.maxFiles, cat_.maxFiles())) {
      return LoadOutcome::TooLarge;
    }
    // The texts and their terminators take no more bytes than the file
    // holds beyond the disk records and the files' fixed fields.
    const size_t fixed =
        size_t{counts.volumes} * kVolumeRecordSize + size_t{counts.files} * kFileFieldsSize;
    // The comparison keeps the unsigned subtraction from wrapping on a file cut short: 10 files
    // need 250 fixed bytes, and with only 100 left the reserve is 0 instead of a huge number.
    cat_.texts.reserve(in_.left() > fixed ? in_.left() - fixed : 0);
    cat_.volumes.reserve(counts.volumes);
    cat_.dirs.reserve(counts.dirs);
    cat_.files.reserve(counts.files);
    cat_.order.reserve(counts.files);

    for (uint16_t i = 0; i < counts.volumes; ++i) {
      nv_ = i;
      VolumeEntry v;
      if (!readVolume(in_, v)) return LoadOutcome::ReadError;
      cat_.volumes.push_back(v);
    }

    for (uint16_t i = 0; i < counts.dirs; ++i) {
      uint16_t volume = 0;
      std::string_view path;
      if (!readSubdirectory(in_, volume, path)) return LoadOutcome::ReadError;
      cat_.dirs.push_back(DirEntry{volume, cat_.texts.addStorable(path)});
      ns_ = i;
      if (i > 0 && volume >= counts.volumes) return LoadOutcome::ReadError;
    }

    bool archiveNamedAhead = false;  // a member names an archive read later
    for (uint16_t i = 0; i < counts.files; ++i) {
      nf_ = i;
      FileEntry& f = cat_.files.emplace_back();
      size_t got = 0;
      const bool whole = readFileFields(in_, f, got);
      // The volume word is complete once got reaches the directory word behind it. A shorter part
      // leaves zeros there, which would otherwise pass for disk 0 in the message.
      if (!whole) badVolumeKnown_ = got >= file_record::kDir;
      if (!whole || !indexesInRange(f, i) || !readText(f.comment) ||
          (!release1 && !readText(f.category))) {
        bad_ = f;
        return LoadOutcome::ReadError;
      }
      // If file 2 names archive 5, file 5 is not in the table yet, so whether it is itself a
      // member is looked at after the loop.
      if (f.isArcMember() && f.dir > i) archiveNamedAhead = true;
    }
    cat_.order.resize(counts.files);
    std::iota(cat_.order.begin(), cat_.order.end(), uint16_t{0});

    // Archives named before they are read can only be checked now.
    for (uint16_t i = 0; archiveNamedAhead && i < counts.files; ++i) {
      const FileEntry& f = cat_.files[i];
      if (f.isArcMember() && f.dir > i && cat_.files[f.dir].isArcMember()) {
        // Moves the failure back from the last file to this member, so that the message names it
        // and the file before it.
        nf_ = i;
        bad_ = f;
        return LoadOutcome::ReadError;
      }
    }
    return LoadOutcome::Loaded;
  }

  /// No later command may follow an index of file `i` beyond the tables.
  bool indexesInRange(const FileEntry& f, uint16_t i) const {
    const CatalogueCounts& counts = result_.counts;
    if (f.volumeIndex() >= counts.volumes) return false;
    if (!f.isArcMember()) return f.dir < counts.dirs;
    if (f.dir >= counts.files || f.dir == i) return false;  // a member is no archive
    // The test on the left keeps the lookup inside the table, which holds only files 0 to i at
    // this point.
    return f.dir > i || !cat_.files[f.dir].isArcMember();
  }

  /// A marked text into the pool; false on a read error. Most files have
  /// none: the blank marker is taken at once.
  bool readText(TextId& into) {
    if (in_.skipByte(kNoTextMarker)) return true;
    return readMarkedTextInto(into);
  }
  [[gnu::noinline]] bool readMarkedTextInto(TextId& into) {
    std::optional<std::string_view> text;
    if (!readMarkedText(in_, text)) return false;
    // The text's line feed and what follows it may be read too.
    if (text) into = cat_.texts.addStorable(*text, text->size() + 1 + in_.left());
    return true;
  }

  // Returns a copy, because run() empties the tables the name lives in. The range test is needed
  // for a bad record, whose volume index may be the very thing that was refused.
  std::string volumeNameOf(const FileEntry& f, bool known = true) const {
    const uint16_t v = f.volumeIndex();
    if (!known || v >= cat_.volumeCount()) return "";
    return cat_.volumes[v].name;
  }

  /// Notes where the read stopped, before the tables are emptied.
  void placeReadError() {
    result_.lastVolume = nv_;
    result_.lastSubdirectory = ns_;
    result_.lastFile = nf_;
    // File 0 has no file before it, so a failure there, or before any file, leaves both names
    // unset.
    if (nf_ >= 1) {
      const FileEntry& good = cat_.files[static_cast<size_t>(nf_ - 1)];
      result_.lastGood = LoadResult::FileNaming{good.name, good.ext, volumeNameOf(good)};
      result_.firstBad =
          LoadResult::FileNaming{bad_.name, bad_.ext, volumeNameOf(bad_, badVolumeKnown_)};
    }
  }

  ByteCursor in_;
  Catalogue& cat_;
  CatalogueLimits limits_;
  LoadResult result_;
  int nv_ = -1;
  int ns_ = -1;
  int nf_ = -1;
  FileEntry bad_;               // the file whose record could not be read whole
  bool badVolumeKnown_ = true;  // its volume word was read
};

}  // namespace

HeaderRead readHeaderLines(ByteCursor& in, bool& release1) {
  std::string_view magic;
  size_t zero = 0;
  switch (in.line(kMagicRoom, magic, zero)) {
    case ByteCursor::Line::EndOfFile:
      return HeaderRead::ReadError;
    case ByteCursor::Line::TooLong:
      return HeaderRead::NotCatalogue;
    case ByteCursor::Line::Ok:
      break;
  }
  if (textUpToTerminator(magic, zero) != kCatalogueMagic) return HeaderRead::NotCatalogue;
  std::string_view version;
  // Once the magic has matched, a bad version line means a damaged catalogue, so a line too long
  // is a read error here although it was NotCatalogue above.
  if (in.line(kVersionRoom, version) != ByteCursor::Line::Ok) return HeaderRead::ReadError;
  release1 = isRelease1(version);
  return HeaderRead::Ok;
}

bool readCounts(ByteCursor& in, CatalogueCounts& counts) {
  for (uint16_t* count : {&counts.volumes, &counts.dirs, &counts.files}) {
    if (!in.word(*count) || *count == kBadCount) return false;
  }
  // Entry 0 "Root" is part of every catalogue.
  return counts.dirs != 0;
}

bool readVolume(ByteCursor& in, VolumeEntry& v) {
  const unsigned char* record = in.take(kVolumeRecordSize);
  if (!record) return false;
  decodeVolume(record, v);
  return true;
}

bool readSubdirectory(ByteCursor& in, uint16_t& volume, std::string_view& path) {
  size_t zero = 0;
  if (!in.word(volume) || in.line(kTextRoom, path, zero) != ByteCursor::Line::Ok) return false;
  // Only the view is shortened: the cursor is already past the whole line, so the next record
  // starts in the right place.
  path = textUpToTerminator(path, zero);
  return true;
}

void writeHeader(std::string& out, const CatalogueCounts& counts) {
  out += kCatalogueMagic;
  out += '\n';
  out += kCatalogueVersion;
  out += '\n';
  unsigned char words[6];
  platform::storeLe16(words, counts.volumes);
  platform::storeLe16(words + 2, counts.dirs);
  platform::storeLe16(words + 4, counts.files);
  out.append(reinterpret_cast<const char*>(words), sizeof words);
}

void writeVolume(std::string& out, const VolumeEntry& v) {
  unsigned char record[kVolumeRecordSize];
  encodeVolume(v, record);
  out.append(reinterpret_cast<const char*>(record), sizeof record);
}

void writeSubdirectory(std::string& out, uint16_t volume, std::string_view path) {
  unsigned char word[2];
  platform::storeLe16(word, volume);
  out.append(reinterpret_cast<const char*>(word), sizeof word);
  // The path goes out as it is, so it must hold no line feed: readSubdirectory would end the path
  // there.
  out.append(path);
  out += '\n';
}

LoadResult decode(std::string_view bytes, const CatalogueLimits& limits, Catalogue& cat) {
  return Decoder(bytes, limits, cat).run();
}

std::string encode(const Catalogue& cat) {
  // The size first, then every byte in its place.
  size_t size = std::strlen(kCatalogueMagic) + 1 + std::strlen(kCatalogueVersion) + 1 + 6 +
                kVolumeRecordSize * cat.volumes.size();
  for (const DirEntry& d : cat.dirs) size += 2 + d.path.length + 1;
  for (const FileEntry& f : cat.files) {
    // The 2 are the markers, written with or without a text. A file with the comment "Shell" and
    // no category takes 25 + 2 + 6 = 33 bytes.
    size += kFileFieldsSize + 2;
    if (f.comment) size += f.comment.length + 1;
    if (f.category) size += f.category.length + 1;
  }
  std::string out;
  out.reserve(size);
  writeHeader(out, CatalogueCounts{cat.volumeCount(), cat.dirCount(), cat.fileCount()});
  for (const VolumeEntry& v : cat.volumes) writeVolume(out, v);
  for (const DirEntry& d : cat.dirs) writeSubdirectory(out, d.volume, cat.text(d.path));
  const size_t recordsStart = out.size();
  // From here on bytes go through a raw pointer with no bounds check, so the sum above must match
  // what putText and encodeFileFields write; a change to the record layout has to change both. The
  // pointer is taken after the resize and out does not grow again, so it stays valid.
  out.resize(size);
  char* at = out.data() + recordsStart;
  auto putText = [&](TextId id) {
    if (!id) {
      *at++ = kNoTextMarker;
      return;
    }
    *at++ = kTextMarker;
    std::memcpy(at, cat.c_str(id), id.length);
    at += id.length;
    *at++ = '\n';
  };
  for (const FileEntry& f : cat.files) {
    encodeFileFields(f, reinterpret_cast<unsigned char*>(at));
    at += kFileFieldsSize;
    putText(f.comment);
    putText(f.category);
  }
  return out;
}

}  // namespace catalogue
