#pragma once
// Finding files from the shell: the entries of the files whose name matches
// a file spec, one line each, as the screen listing lays them out.

#include <string>

#include "dravento/glyph_writer.h"
#include "program/program.h"
#include "program/sort_keys.h"

namespace dravento {

/// Sets the selection to the file spec alone (selection option 1, split as
/// the spec prompt splits it; `spec` in code page 437).
void selectBySpec(program::Program& p, const std::string& spec);

/// Writes the entry of every selected file of the loaded catalogue, in the
/// current order, to `out`; the number of files written.
unsigned listSelected(program::Program& p, GlyphWriter& out);

}  // namespace dravento
