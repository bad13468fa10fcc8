#pragma once
// Copies the records of one input catalogue file to the merged output,
// shifting the indexes of the second input.

#include <cstdint>
#include <string>

#include "catalogue/catalogue_format.h"
#include "platform/byte_cursor.h"
#include "platform/status.h"

namespace volmerge {

/// What the records of one input move by in the merged output.
struct IndexShift {
  uint16_t volumes = 0;  // added to every volume index
  uint16_t files = 0;    // added to an ARC member's archive index
  uint16_t subdirs = 0;  // added to a subdirectory index other than the root
};

/// Copying one record ends ok, or Corrupt when the input does not hold a
/// whole record there (the merge then reports a read error).
using CopyResult = platform::Status;

/// Copies one volume record byte for byte; its 11 name characters and a
/// terminator go to `name`.
CopyResult copyVolume(platform::ByteCursor& in, std::string& out, char name[12]);

/// Reads one subdirectory record; copies it with its volume moved by
/// `shift.volumes` unless `drop` (entry 0 of the second input).
CopyResult copySubdirectory(platform::ByteCursor& in, std::string& out, const IndexShift& shift,
                            bool drop);

/// Copies one file record with its indexes moved by `shift` (its other
/// bytes as they are); comment and category markers come out as a blank or
/// "C".
CopyResult copyFile(platform::ByteCursor& in, std::string& out, const IndexShift& shift);

/// Moves the volume and dir words of the 25 stored bytes of a file by `shift`.
void shiftFileFields(unsigned char fields[catalogue::kFileFieldsSize], const IndexShift& shift);

}  // namespace volmerge
