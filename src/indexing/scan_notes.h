#pragma once
// The notes the scan takes for the companion index while one is kept (see
// catalogue/catalogue_notes.h): each file's long name, each archive
// member's stored name and the CRC its header holds, each disk's source;
// and, when contents are read, the checksums of every file's bytes and of
// the disk's image and sectors. Without a companion index the scan takes
// none and reads nothing more than it always did.

#include <cstdint>
#include <optional>
#include <string>

#include "companion/companion_rows.h"
#include "program/program.h"

namespace indexing {

/// What the scan notes.
struct NoteTaking {
  bool names = false;     // long names, member CRCs, the disks' sources
  bool contents = false;  // and checksums of what the disk's bytes hold
};

/// What the scan notes now: names while a companion index is kept, and
/// contents when its setting or the command line asks for them.
NoteTaking noteTakingOf(const program::Program& p);

/// Keeps a companion index from now on, with the files' contents read for
/// their checksums in this run when `readContents` (the command line's
/// --checksums), whatever the index's setting.
void keepNotes(program::Program& p, bool readContents);

/// Notes the file just catalogued at `index`, whose path on its disk is
/// `path` and whose long name the search gave as `longName` ("" none):
/// the long name, and the checksums of its bytes when contents are read
/// and the bytes are exactly as many as its size.
void noteScannedFile(program::Program& p, uint16_t index, const std::string& path,
                     const std::string& longName);

/// Notes the archive member just catalogued at `index`: its stored name
/// (as the archive holds it, paths dropped) and the CRC its header gives.
void noteMember(program::Program& p, uint16_t index, const std::string& storedName,
                const std::optional<companion::MemberCrc>& crc);

/// The notes of the disk just read from drive `letter` (its source and,
/// when contents are read, the checksums of its image file and sectors),
/// and the time it was read; kNoNotes when none are taken.
uint32_t noteDisk(program::Program& p, char letter);

}  // namespace indexing
