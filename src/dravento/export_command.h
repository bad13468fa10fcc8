#pragma once
// Exporting a catalogue for other programs: every file (or every disk) as
// one record of RFC 4180 CSV with a header row, or of JSON Lines. The CSV
// form is safe to open in a spreadsheet: a cell that would start a formula
// gets a leading apostrophe, as OWASP advises against CSV injection; the raw
// CSV form and JSON Lines keep every text exactly.

#include "dravento/glyph_writer.h"
#include "program/program.h"

namespace dravento {

/// The record formats: CSV safe to open in a spreadsheet, CSV with the
/// texts as they are, JSON Lines.
enum class ExportFormat { Csv, CsvRaw, JsonLines };

/// Writes every file of the loaded catalogue in table order, or with
/// `volumes` every disk, to `out`. Texts are UTF-8, each code page 437 byte
/// as its glyph; disk names lose their padding blanks; dates are
/// YYYY-MM-DD and times HH:MM:SS.
void exportCatalogue(const program::Program& p, ExportFormat format, bool volumes,
                     GlyphWriter& out);

}  // namespace dravento
