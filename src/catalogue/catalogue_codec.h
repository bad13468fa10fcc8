#pragma once
// The catalogue file, both ways: decode() turns the bytes of a catalogue
// file into a catalogue and encode() a catalogue into those bytes, its
// exact inverse. The record readers and writers they are made of serve
// VOLMERGE, which copies records from two files into a third.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_format.h"
#include "platform/byte_cursor.h"

namespace catalogue {

/// How reading a catalogue file ended.
enum class LoadOutcome { Loaded, ReadError, NotCatalogue, TooLarge, OutOfCore };

/// What a load found, for the dialogue to tell.
struct LoadResult {
  /// A file as the read error's message names it.
  struct FileNaming {
    std::string name;
    std::string ext;
    std::string volume;  // "" when its disk is not known
  };
  LoadOutcome outcome = LoadOutcome::Loaded;
  /// The counts of the header, as far as they were read.
  CatalogueCounts counts;
  /// Loaded: closing the file failed.
  bool closeFailed = false;
  /// ReadError: the last volume, subdirectory and file record begun (-1: none).
  int lastVolume = -1;
  int lastSubdirectory = -1;
  int lastFile = -1;
  /// ReadError in a file record after the first: that file and the one before.
  std::optional<FileNaming> lastGood;
  std::optional<FileNaming> firstBad;
};

/// Empties the catalogue (its tables stay made for their maxima) and reads
/// it from the bytes of a catalogue file. After any failure it holds only
/// entry 0 "Root". Prints nothing.
LoadResult decode(std::string_view bytes, const CatalogueLimits& limits, Catalogue& cat);

/// The bytes of the catalogue file that holds `cat`.
std::string encode(const Catalogue& cat);

// One record at a time.

/// How reading the two header lines ended.
enum class HeaderRead { Ok, ReadError, NotCatalogue };

/// Reads the magic line and the version line; `release1` tells a file of
/// release 1 (no categories). The end of the bytes in the magic line and a
/// version line that ends early or runs too long are read errors; any other
/// magic line is no catalogue.
HeaderRead readHeaderLines(platform::ByteCursor& in, bool& release1);
/// Reads the three counts; false at the end of the bytes, for kBadCount and
/// for a catalogue without entry 0 "Root" (counts read so far are kept).
bool readCounts(platform::ByteCursor& in, CatalogueCounts& counts);
/// Reads one volume record; false when it is cut short.
bool readVolume(platform::ByteCursor& in, VolumeEntry& v);
/// Reads one subdirectory record: its volume index and its path (up to a
/// zero byte in it, if any). False at the end or for a path too long.
bool readSubdirectory(platform::ByteCursor& in, uint16_t& volume, std::string_view& path);

/// Writes the magic line, the current version line and the counts.
void writeHeader(std::string& out, const CatalogueCounts& counts);
void writeVolume(std::string& out, const VolumeEntry& v);
void writeSubdirectory(std::string& out, uint16_t volume, std::string_view path);

// The records read and written most, inline.

/// A text as read from its line: up to its first zero byte (`firstZero`,
/// npos for none).
inline std::string_view textUpToTerminator(std::string_view text, size_t firstZero) {
  return firstZero == std::string_view::npos ? text : text.substr(0, firstZero);
}

/// Reads the 25 bytes of a file's fields; false when they are cut short,
/// and then `f` holds what there was (the rest zero) and `got` its length.
inline bool readFileFields(platform::ByteCursor& in, FileEntry& f, size_t& got) {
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

/// Reads a marker and, unless it is the blank, the text line after it
/// (`text` up to a zero byte in it, if any). False at the end or for a text
/// too long.
inline bool readMarkedText(platform::ByteCursor& in, std::optional<std::string_view>& text) {
  uint8_t marker = 0;
  if (!in.byte(marker)) return false;
  if (marker == kNoTextMarker) {
    text.reset();
    return true;
  }
  std::string_view line;
  size_t zero = 0;
  if (in.line(kTextRoom, line, zero) != platform::ByteCursor::Line::Ok) return false;
  text = textUpToTerminator(line, zero);
  return true;
}

inline void writeFileFields(std::string& out, const FileEntry& f) {
  unsigned char fields[kFileFieldsSize];
  encodeFileFields(f, fields);
  out.append(reinterpret_cast<const char*>(fields), sizeof fields);
}

/// The blank marker for no text, else the text marker and the text line.
inline void writeMarkedText(std::string& out, std::optional<std::string_view> text) {
  if (!text) {
    out += kNoTextMarker;
    return;
  }
  out += kTextMarker;
  out.append(*text);
  out += '\n';
}

}  // namespace catalogue
