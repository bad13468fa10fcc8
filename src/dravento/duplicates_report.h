#pragma once
// The files stored more than once across a collection, and the disks that
// are one disk in different images: groups of copies, the largest waste
// (the bytes of all copies but one) first, each copy with its disk and its
// path. Files whose contents were read (see the companion index) are the
// same when their sizes and SHA-1s are; the others when their names,
// extensions, sizes and dates are, which each such group says. Disks are
// the same when their decoded sectors are (or, where they were not
// decoded, their image files).

#include "dravento/glyph_writer.h"
#include "program/program.h"

namespace dravento {

/// Writes the groups of copies in the loaded catalogue to `out`, then the
/// groups of images of one disk; the number of groups.
unsigned reportDuplicates(const program::Program& p, GlyphWriter& out);

}  // namespace dravento
