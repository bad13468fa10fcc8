/*
 * Reads and writes the header, the counts and the subdirectory entries of a catalogue file. The
 * calls must follow file order, since each one continues where the last stopped. Readers report
 * failure by result and print nothing.
 */
#include "catalogue/catalogue_format.h"

#include <cstring>

namespace catalogue {

HeaderRead readHeaderLines(RecordReader& in, char* version) {
  char magic[kMagicRoom + 1];
  LineRead read = in.line(magic, kMagicRoom);
  if (read == LineRead::EndOfFile) return HeaderRead::ReadError;
  // An overlong first line means a foreign file, while one cut off by the end counts as a read
  // error.
  if (read == LineRead::TooLong || std::strcmp(magic, kCatalogueMagic) != 0)
    return HeaderRead::NotCatalogue;
  if (in.line(version, kVersionRoom) != LineRead::Ok) return HeaderRead::ReadError;
  return HeaderRead::Ok;
}

bool readCounts(RecordReader& in, CatalogueCounts& counts) {
  for (uint16_t* count : {&counts.volumes, &counts.dirs, &counts.files}) {
    if (!in.word(*count) || *count == kBadCount) return false;
  }
  // Entry 0 "Root" is part of every catalogue.
  return counts.dirs != 0;
}

void writeHeader(RecordWriter& out, const CatalogueCounts& counts) {
  out.line(kCatalogueMagic);
  out.line(kCatalogueVersion);
  out.word(counts.volumes);
  out.word(counts.dirs);
  out.word(counts.files);
}

// The disk index is returned unchecked, so the caller must compare it with the disk count.
bool readSubdirectory(RecordReader& in, uint16_t& volume, char* path, size_t& length) {
  return in.word(volume) && in.line(path, kTextRoom, length) == LineRead::Ok;
}

void writeSubdirectory(RecordWriter& out, uint16_t volume, const char* path, size_t length) {
  unsigned char word[2];
  platform::storeLe16(word, volume);
  out.lineAfter(word, sizeof word, path, length);
}

}  // namespace catalogue
