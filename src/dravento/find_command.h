#pragma once
// Finding files from the shell: the entries of the files whose name matches
// a file spec, one line each, as the screen listing lays them out.

#include <string>
#include <string_view>

#include "dravento/glyph_writer.h"
#include "program/program.h"
#include "program/sort_keys.h"

namespace dravento {

/// Sets the selection to the file spec alone (selection option 1, split as
/// the spec prompt splits it; `spec` in code page 437).
void selectBySpec(program::Program& p, const std::string& spec);

/// Writes the entry of every selected file of the loaded catalogue, in the
/// current order, to `out`; the number of files written. With a companion
/// index, a file whose long name matches `longSpec` (UTF-8, see
/// longNameMatch) is listed too, and an entry ends with the file's long
/// name where it has one other than its 8.3 name. Without `bySpec` only
/// long names are matched.
unsigned listSelected(program::Program& p, GlyphWriter& out, std::string_view longSpec = {},
                      bool bySpec = true);

}  // namespace dravento
