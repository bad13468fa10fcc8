/*
 * Moves catalogue records one at a time from a reader to a writer, so that the second input's
 * records can follow the first's in one file. Disk records pass unchanged, while subdirectory and
 * file records have their indexes raised by the given shift. Nothing is kept between calls, so the
 * caller must ask for the records in file order and know how many there are: the end of the input
 * is reported as ReadError too.
 */
#include "volmerge/record_copier.h"

#include <cstring>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_format.h"
#include "platform/byte_view.h"

namespace volmerge {

namespace {

/// A marked text, written back with the markers this version writes.
CopyResult copyText(catalogue::RecordReader& in, catalogue::RecordWriter& out) {
  char text[catalogue::kTextRoom + 1];
  size_t length = 0;
  switch (catalogue::readMarkedText(in, text, length)) {
    case catalogue::TextRead::ReadError:
      return CopyResult::ReadError;
    case catalogue::TextRead::None:
      catalogue::writeMarkedText(out, nullptr, 0);
      break;
    case catalogue::TextRead::Text:
      // Only the text up to its first zero byte is written, whatever length was read.
      catalogue::writeMarkedText(out, text, std::strlen(text));
      break;
  }
  return CopyResult::Copied;
}

}  // namespace

CopyResult copyVolume(catalogue::RecordReader& in, catalogue::RecordWriter& out, char name[12]) {
  unsigned char record[catalogue::kVolumeRecordSize];
  if (in.read(record, sizeof record) != sizeof record) return CopyResult::ReadError;
  std::memcpy(name, record + catalogue::volume_record::kName,
              catalogue::volume_record::kNameLength);
  name[catalogue::volume_record::kNameLength] = '\0';
  out.bytes(record, sizeof record);
  return CopyResult::Copied;
}

CopyResult copySubdirectory(catalogue::RecordReader& in, catalogue::RecordWriter& out,
                            const IndexShift& shift, bool drop) {
  uint16_t volume = 0;
  char path[catalogue::kTextRoom + 1];
  size_t length = 0;
  if (!catalogue::readSubdirectory(in, volume, path, length)) return CopyResult::ReadError;
  // Dropping comes after the read, so the reader already stands at the next record.
  if (drop) return CopyResult::Copied;
  catalogue::writeSubdirectory(out, static_cast<uint16_t>(volume + shift.volumes), path,
                               std::strlen(path));
  return CopyResult::Copied;
}

void shiftFileFields(unsigned char fields[catalogue::kFileFieldsSize], const IndexShift& shift) {
  using namespace catalogue::file_record;
  const uint16_t volume = platform::loadLe16(fields + kVolume);
  const uint16_t dir = platform::loadLe16(fields + kDir);
  const uint16_t arcBit = volume & catalogue::ARC_MEMBER;
  // The mask keeps a carry out of the ARC bit. With a shift of 2, 0x8001 gives 0x8003: index 1
  // becomes 3 and the bit is put back.
  platform::storeLe16(fields + kVolume,
                      static_cast<uint16_t>(((volume + shift.volumes) & 0x7FFF) | arcBit));
  if (arcBit) {
    // Archive index 0 is an ordinary file and must move too, unlike subdirectory 0 below, the root
    // that both inputs share.
    platform::storeLe16(fields + kDir, static_cast<uint16_t>(dir + shift.files));
  } else if (dir != 0) {
    platform::storeLe16(fields + kDir, static_cast<uint16_t>(dir + shift.subdirs));
  }
}

CopyResult copyFile(catalogue::RecordReader& in, catalogue::RecordWriter& out,
                    const IndexShift& shift) {
  unsigned char fields[catalogue::kFileFieldsSize];
  if (in.read(fields, sizeof fields) != sizeof fields) return CopyResult::ReadError;
  shiftFileFields(fields, shift);
  out.bytes(fields, sizeof fields);
  // The fields are already written here, so a ReadError from either text leaves part of a record
  // in the output.
  if (copyText(in, out) != CopyResult::Copied) return CopyResult::ReadError;
  return copyText(in, out);
}

}  // namespace volmerge
