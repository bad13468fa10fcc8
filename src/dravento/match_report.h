#pragma once
// The disks of a catalogue held against lists of known dumps (Logiqx XML
// DATs): each disk whose image file is a ROM of a DAT is a known dump;
// one whose decoded sectors are (its image is another container of that
// disk: an ImageDisk or TeleDisk image of a raw dump, say) is a known
// disk; one with checksums that match nothing is unknown; one read
// without its checksums cannot be told.

#include "dat/rom_index.h"
#include "dravento/glyph_writer.h"
#include "program/program.h"

namespace dravento {

/// What matching the disks found.
struct MatchCount {
  unsigned known = 0;  // dumps and disks
  unsigned unknown = 0;
  unsigned unchecked = 0;
};

/// Writes one line for each disk of the loaded catalogue: its name and
/// what it is in `dats`.
MatchCount reportMatches(const program::Program& p, const dat::RomIndex& dats, GlyphWriter& out);

}  // namespace dravento
