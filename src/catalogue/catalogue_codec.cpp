#include "catalogue/catalogue_codec.h"

#include <algorithm>
#include <new>

namespace catalogue {

using platform::ByteCursor;

namespace {

/// A text as read from its line: up to a zero byte in it, if any.
std::string_view upToTerminator(std::string_view text) { return text.substr(0, text.find('\0')); }

/// One load of the bytes of a catalogue file into the catalogue tables; it
/// prints nothing and tells what happened in its result.
class Decoder {
 public:
  Decoder(std::string_view bytes, const CatalogueLimits& limits, Catalogue& cat)
      : in_(bytes), cat_(cat), limits_(limits) {}

  LoadResult run(size_t textBytes) {
    freeCatalogue(cat_);
    try {
      // The texts and their terminators take fewer bytes than the file.
      cat_.texts.reserve(textBytes);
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
    CatalogueCounts& counts = result_.counts;
    if (!readCounts(in_, counts)) return LoadOutcome::ReadError;
    if (counts.volumes > std::min(limits_.maxDisks, cat_.maxDisks()) ||
        counts.dirs > std::min(limits_.maxSubdirs, cat_.maxSubdirs()) ||
        counts.files > std::min(limits_.maxFiles, cat_.maxFiles())) {
      return LoadOutcome::TooLarge;
    }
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
      cat_.dirs.push_back(DirEntry{volume, cat_.texts.add(path)});
      ns_ = i;
      if (i > 0 && volume >= counts.volumes) return LoadOutcome::ReadError;
    }

    bool archiveNamedAhead = false;  // a member names an archive read later
    for (uint16_t i = 0; i < counts.files; ++i) {
      nf_ = i;
      FileEntry f;
      size_t got = 0;
      const bool whole = readFileFields(in_, f, got);
      if (!whole) badVolumeKnown_ = got >= file_record::kDir;
      if (!whole || !indexesInRange(f, i) || !readText(f.comment) ||
          (!release1 && !readText(f.category))) {
        bad_ = f;
        return LoadOutcome::ReadError;
      }
      if (f.isArcMember() && f.dir > i) archiveNamedAhead = true;
      cat_.files.push_back(f);
      cat_.order.push_back(i);
    }

    // Archives named before they are read can only be checked now.
    for (uint16_t i = 0; archiveNamedAhead && i < counts.files; ++i) {
      const FileEntry& f = cat_.files[i];
      if (f.isArcMember() && f.dir > i && cat_.files[f.dir].isArcMember()) {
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
    return f.dir > i || !cat_.files[f.dir].isArcMember();
  }

  /// A marked text into the pool; false on a read error.
  bool readText(TextId& into) {
    std::optional<std::string_view> text;
    if (!readMarkedText(in_, text)) return false;
    if (text) into = cat_.texts.add(*text);
    return true;
  }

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
  switch (in.line(kMagicRoom, magic)) {
    case ByteCursor::Line::EndOfFile:
      return HeaderRead::ReadError;
    case ByteCursor::Line::TooLong:
      return HeaderRead::NotCatalogue;
    case ByteCursor::Line::Ok:
      break;
  }
  if (upToTerminator(magic) != kCatalogueMagic) return HeaderRead::NotCatalogue;
  std::string_view version;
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
  if (!in.word(volume) || in.line(kTextRoom, path) != ByteCursor::Line::Ok) return false;
  path = upToTerminator(path);
  return true;
}

bool readFileFields(ByteCursor& in, FileEntry& f, size_t& got) {
  if (const unsigned char* fields = in.take(kFileFieldsSize)) {
    decodeFileFields(fields, f);
    got = kFileFieldsSize;
    return true;
  }
  unsigned char fields[kFileFieldsSize] = {};
  const std::string_view part = in.takeUpTo(kFileFieldsSize);
  std::copy(part.begin(), part.end(), fields);
  decodeFileFields(fields, f);
  got = part.size();
  return false;
}

bool readMarkedText(ByteCursor& in, std::optional<std::string_view>& text) {
  uint8_t marker = 0;
  if (!in.byte(marker)) return false;
  if (marker == kNoTextMarker) {
    text.reset();
    return true;
  }
  std::string_view line;
  if (in.line(kTextRoom, line) != ByteCursor::Line::Ok) return false;
  text = upToTerminator(line);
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
  out.append(path);
  out += '\n';
}

void writeFileFields(std::string& out, const FileEntry& f) {
  unsigned char fields[kFileFieldsSize];
  encodeFileFields(f, fields);
  out.append(reinterpret_cast<const char*>(fields), sizeof fields);
}

void writeMarkedText(std::string& out, std::optional<std::string_view> text) {
  if (!text) {
    out += kNoTextMarker;
    return;
  }
  out += kTextMarker;
  out.append(*text);
  out += '\n';
}

LoadResult decode(std::string_view bytes, const CatalogueLimits& limits, Catalogue& cat) {
  return Decoder(bytes, limits, cat).run(bytes.size());
}

std::string encode(const Catalogue& cat) {
  auto textOf = [&cat](TextId id) -> std::optional<std::string_view> {
    if (!id) return std::nullopt;
    return cat.text(id);
  };
  std::string out;
  // The texts take no more than the pool holds, their markers and line
  // ends two bytes each.
  out.reserve(32 + kVolumeRecordSize * cat.volumes.size() + 3 * cat.dirs.size() +
              (kFileFieldsSize + 4) * cat.files.size() + cat.texts.size());
  writeHeader(out, CatalogueCounts{cat.volumeCount(), cat.dirCount(), cat.fileCount()});
  for (const VolumeEntry& v : cat.volumes) writeVolume(out, v);
  for (const DirEntry& d : cat.dirs) writeSubdirectory(out, d.volume, cat.text(d.path));
  for (const FileEntry& f : cat.files) {
    writeFileFields(out, f);
    writeMarkedText(out, textOf(f.comment));
    writeMarkedText(out, textOf(f.category));
  }
  return out;
}

}  // namespace catalogue
