#include "dravento/find_command.h"

#include <optional>

#include "reports/entry_layout.h"
#include "selection/file_pattern.h"
#include "selection/file_selection.h"

namespace dravento {

void selectBySpec(program::Program& p, const std::string& spec) {
  program::SelectionCriteria& sel = p.sel;
  sel = program::SelectionCriteria{};
  sel.optionCount = 1;
  sel.options[0] = 1;
  sel.active[1] = true;
  selection::splitFilePattern(spec, sel.namePattern, sel.extPattern);
}

unsigned listSelected(program::Program& p, GlyphWriter& out) {
  GlyphEntrySink sink(out);
  const uint16_t base = reports::baseWidth(p.cfg);
  const reports::EntryGeometry geometry = reports::EntryGeometry::forPrinter(p.cfg.printerWidth);
  std::optional<uint16_t> previous;
  unsigned listed = 0;
  for (uint16_t at = 0; at < p.cat.fileCount() && out.ok(); ++at) {
    const uint16_t file = p.cat.order[at];
    if (!selection::isSelected(p, file)) continue;
    reports::EntryPlan plan = reports::planEntry(p, file, base, geometry);
    reports::writeEntry(sink, p, file, plan, geometry, previous);
    ++listed;
  }
  return listed;
}

}  // namespace dravento
