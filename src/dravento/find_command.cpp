/*
 * Lists files that match a spec, one glyph line per file. selectBySpec replaces the selection in
 * p.sel, and listSelected tests files against it through selection::isSelected unless bySpec is
 * false, so the spec has to be set first. Long names are held against a spec of their own.
 */
#include "dravento/find_command.h"

#include <optional>

#include "reports/entry_layout.h"
#include "selection/file_pattern.h"
#include "selection/file_selection.h"
#include "selection/long_name_match.h"

namespace dravento {

void selectBySpec(program::Program& p, const std::string& spec) {
  program::SelectionCriteria& sel = p.sel;
  // Starts from fresh criteria so that nothing of an earlier selection narrows the result.
  sel = program::SelectionCriteria{};
  sel.optionCount = 1;
  sel.options[0] = 1;
  sel.active[1] = true;
  selection::splitFilePattern(spec, sel.namePattern, sel.extPattern);
}

namespace {

/// The 8.3 name of a file as NAME.EXT.
std::string dosNameOf(const catalogue::FileEntry& f) {
  // Name "A" with extension "TXT" gives A.TXT; an empty extension leaves out the dot too.
  return f.ext[0] ? std::string(f.name) + "." + f.ext : std::string(f.name);
}

}  // namespace

unsigned listSelected(program::Program& p, GlyphWriter& out, std::string_view longSpec,
                      bool bySpec) {
  GlyphEntrySink sink(out);
  const uint16_t base = reports::baseWidth(p.cfg);
  const reports::EntryGeometry geometry = reports::EntryGeometry::forPrinter(p.cfg.printerWidth);
  const catalogue::CatalogueNotes& notes = p.cat.notes;
  std::optional<uint16_t> previous;
  unsigned listed = 0;
  for (uint16_t at = 0; at < p.cat.fileCount() && out.ok(); ++at) {
    const uint16_t file = p.cat.order[at];
    const catalogue::FileNotes* noted = notes.kept ? notes.file(p.cat.file(file).notes) : nullptr;
    const std::string* longName = noted && noted->longName ? &*noted->longName : nullptr;
    const bool byLongName = longName && selection::longNameMatch(longSpec, *longName);
    if (!byLongName && !(bySpec && selection::isSelected(p, file))) continue;
    reports::EntryPlan plan = reports::planEntry(p, file, base, geometry);
    // Set for each entry, if only to nothing, because the sink keeps its ending and would repeat
    // the last long name.
    sink.setEnding(longName && *longName != dosNameOf(p.cat.file(file)) ? "  " + *longName : "");
    reports::writeEntry(sink, p, file, plan, geometry, previous);
    ++listed;
  }
  return listed;
}

}  // namespace dravento
