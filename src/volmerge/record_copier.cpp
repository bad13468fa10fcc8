/*
 * Moves catalogue records from an input cursor to the end of an output string, one record per
 * call, so the calls must follow the order in which the records lie in the input. Volume records
 * pass through unchanged; the others have their index words moved by the shift. Input that ends
 * too soon comes back as Corrupt.
 */
#include "volmerge/record_copier.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_codec.h"
#include "platform/byte_view.h"

namespace volmerge {

namespace {

CopyResult recordCutShort() {
  return CopyResult(CopyResult::Code::Corrupt, "the record is cut short or damaged");
}

/// A marked text, written back with the markers this version writes.
CopyResult copyText(platform::ByteCursor& in, std::string& out) {
  std::optional<std::string_view> text;
  if (!catalogue::readMarkedText(in, text)) return recordCutShort();
  catalogue::writeMarkedText(out, text);
  return CopyResult();
}

}  // namespace

CopyResult copyVolume(platform::ByteCursor& in, std::string& out, char name[12]) {
  std::string_view record;
  if (!in.take(catalogue::kVolumeRecordSize, record)) return recordCutShort();
  std::memcpy(name, record.data() + catalogue::volume_record::kName,
              catalogue::volume_record::kNameLength);
  name[catalogue::volume_record::kNameLength] = '\0';
  out.append(record);
  return CopyResult();
}

CopyResult copySubdirectory(platform::ByteCursor& in, std::string& out, const IndexShift& shift,
                            bool drop) {
  uint16_t volume = 0;
  std::string_view path;
  if (!catalogue::readSubdirectory(in, volume, path)) return recordCutShort();
  // A dropped record has still been read, which leaves the cursor at the next one.
  if (!drop) catalogue::writeSubdirectory(out, static_cast<uint16_t>(volume + shift.volumes), path);
  return CopyResult();
}

void shiftFileFields(unsigned char fields[catalogue::kFileFieldsSize], const IndexShift& shift) {
  using namespace catalogue::file_record;
  const uint16_t volume = platform::loadLe16(fields + kVolume);
  const uint16_t dir = platform::loadLe16(fields + kDir);
  const uint16_t arcBit = volume & catalogue::ARC_MEMBER;
  // The mask keeps a carry out of the ARC bit, which is put back as it was: 8002h moved by 3 gives
  // 8005h, and 7FFFh moved by 1 wraps to 0.
  platform::storeLe16(fields + kVolume,
                      static_cast<uint16_t>(((volume + shift.volumes) & 0x7FFF) | arcBit));
  // An archive index of 0 is a real file and moves too; a plain file's 0 is the root and must stay
  // 0.
  if (arcBit) {
    platform::storeLe16(fields + kDir, static_cast<uint16_t>(dir + shift.files));
  } else if (dir != 0) {
    platform::storeLe16(fields + kDir, static_cast<uint16_t>(dir + shift.subdirs));
  }
}

CopyResult copyFile(platform::ByteCursor& in, std::string& out, const IndexShift& shift) {
  const unsigned char* stored = in.take(catalogue::kFileFieldsSize);
  if (!stored) return recordCutShort();
  unsigned char fields[catalogue::kFileFieldsSize];
  std::memcpy(fields, stored, sizeof fields);
  shiftFileFields(fields, shift);
  // The fields go out before the two texts are read, so a Corrupt result can leave part of a
  // record in `out`.
  out.append(reinterpret_cast<const char*>(fields), sizeof fields);
  if (!copyText(in, out).ok()) return recordCutShort();
  return copyText(in, out);
}

}  // namespace volmerge
