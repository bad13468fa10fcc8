#include "volmerge/record_copier.h"

#include <cstring>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"

namespace volmerge {

namespace {

uint16_t getWord(const unsigned char* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }
void putWord(unsigned char* b, uint16_t w) {
  b[0] = static_cast<unsigned char>(w & 0xFF);
  b[1] = static_cast<unsigned char>(w >> 8);
}

/// A marker byte and the text it announces, written back as " " or "C".
CopyResult copyText(catalogue::RecordReader& in, catalogue::RecordWriter& out) {
  int marker = in.getByte();
  if (marker < 0) return CopyResult::ReadError;
  if (marker == ' ') {
    out.byte(' ');
    return CopyResult::Copied;
  }
  char text[catalogue::kTextRoom + 1];
  if (in.line(text, catalogue::kTextRoom) != catalogue::LineRead::Ok) return CopyResult::ReadError;
  out.byte('C');
  out.line(text);
  return CopyResult::Copied;
}

}  // namespace

CopyResult copyVolume(catalogue::RecordReader& in, catalogue::RecordWriter& out, char name[12]) {
  unsigned char record[kVolumeRecordSize];
  if (in.read(record, sizeof record) != sizeof record) return CopyResult::ReadError;
  std::memcpy(name, record, 11);
  name[11] = '\0';
  out.bytes(record, sizeof record);
  return CopyResult::Copied;
}

CopyResult copySubdirectory(catalogue::RecordReader& in, catalogue::RecordWriter& out,
                            const IndexShift& shift, bool drop) {
  uint16_t volume = 0;
  if (!in.word(volume)) return CopyResult::ReadError;
  char path[catalogue::kTextRoom + 1];
  if (in.line(path, catalogue::kTextRoom) != catalogue::LineRead::Ok) return CopyResult::ReadError;
  if (drop) return CopyResult::Copied;
  out.word(static_cast<uint16_t>(volume + shift.volumes));
  out.line(path);
  return CopyResult::Copied;
}

void shiftFileFields(unsigned char fields[kFileFieldsSize], const IndexShift& shift) {
  const uint16_t volume = getWord(fields + 21);
  const uint16_t dir = getWord(fields + 23);
  const uint16_t arcBit = volume & catalogue::ARC_MEMBER;
  putWord(fields + 21, static_cast<uint16_t>(((volume + shift.volumes) & 0x7FFF) | arcBit));
  if (arcBit) {
    putWord(fields + 23, static_cast<uint16_t>(dir + shift.files));
  } else if (dir != 0) {
    putWord(fields + 23, static_cast<uint16_t>(dir + shift.subdirs));
  }
}

CopyResult copyFile(catalogue::RecordReader& in, catalogue::RecordWriter& out, const IndexShift& shift) {
  unsigned char fields[kFileFieldsSize];
  if (in.read(fields, sizeof fields) != sizeof fields) return CopyResult::ReadError;
  shiftFileFields(fields, shift);
  out.bytes(fields, sizeof fields);
  if (copyText(in, out) != CopyResult::Copied) return CopyResult::ReadError;
  return copyText(in, out);
}

}  // namespace volmerge
