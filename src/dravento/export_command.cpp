#include "dravento/export_command.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/format.h"

namespace dravento {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::array<const char*, 11> kFileFields = {
    "disk", "subdirectory", "name", "extension", "archive_name", "archive_extension",
    "size", "date",         "time", "comment",   "category"};
constexpr std::array<const char*, 7> kVolumeFields = {
    "disk", "total_bytes", "free_bytes", "files", "subdirectories", "indexed_date", "bootable"};

std::string glyphs(std::string_view text) {
  std::string out;
  appendGlyphs(out, text);
  return out;
}

/// A disk name without the blanks that pad it to 11 characters.
std::string diskName(const char* padded) {
  std::string_view name(padded);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return glyphs(name);
}

std::string isoDate(uint16_t packed) {
  return platform::formatted("%04u-%02u-%02u", 1980u + (packed >> 9), (packed >> 5) & 0x0Fu,
                             packed & 0x1Fu);
}

std::string isoTime(uint16_t packed) {
  return platform::formatted("%02u:%02u:%02u", packed >> 11u, (packed >> 5) & 0x3Fu,
                             2u * (packed & 0x1Fu));
}

/// True when a spreadsheet would take a cell beginning so for a formula.
bool startsFormula(const std::string& field) {
  return !field.empty() && std::string_view("=+-@\t\r").find(field[0]) != std::string_view::npos;
}

/// One field of CSV: with `safe`, a leading apostrophe when it would start
/// a formula; quoted, with its quotes doubled, when it holds a comma, a
/// quote or a line break.
void appendCsvField(std::string& line, const std::string& field, bool safe) {
  const std::string cell = safe && startsFormula(field) ? "'" + field : field;
  if (cell.find_first_of(",\"\r\n") == std::string::npos) {
    line += cell;
    return;
  }
  line += '"';
  for (char c : cell) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

template <size_t N>
void writeCsvRecord(GlyphWriter& out, ExportFormat format,
                    const std::array<std::string, N>& fields) {
  std::string line;
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) line += ',';
    appendCsvField(line, fields[i], format == ExportFormat::Csv);
  }
  line += "\r\n";
  out.utf8(line);
}

template <size_t N>
void writeCsvHeader(GlyphWriter& out, ExportFormat format,
                    const std::array<const char*, N>& names) {
  std::array<std::string, N> fields;
  for (size_t i = 0; i < N; ++i) fields[i] = names[i];
  writeCsvRecord(out, format, fields);
}

Json optionalText(const catalogue::Catalogue& cat, catalogue::TextId text) {
  if (!text) return nullptr;
  return glyphs(cat.text(text));
}

void exportFiles(const program::Program& p, ExportFormat format, GlyphWriter& out) {
  const catalogue::Catalogue& cat = p.cat;
  const bool csv = format != ExportFormat::JsonLines;
  if (csv) writeCsvHeader(out, format, kFileFields);
  for (uint16_t i = 0; i < cat.fileCount() && out.ok(); ++i) {
    const catalogue::FileEntry& f = cat.file(i);
    const catalogue::FileEntry& holder = cat.holder(i);
    const bool member = f.isArcMember();
    std::string disk = diskName(catalogue::volumeNameOf(cat, f));
    std::string subdir = glyphs(catalogue::dirPathOf(cat, holder));
    std::string archiveName = member ? glyphs(holder.name) : std::string();
    std::string archiveExt = member ? glyphs(holder.ext) : std::string();
    if (csv) {
      writeCsvRecord<11>(out, format,
                         {disk, subdir, glyphs(f.name), glyphs(f.ext), archiveName, archiveExt,
                          std::to_string(f.size), isoDate(f.date), isoTime(f.time),
                          glyphs(cat.text(f.comment)), glyphs(cat.text(f.category))});
      continue;
    }
    Json record;
    record[kFileFields[0]] = disk;
    record[kFileFields[1]] = subdir;
    record[kFileFields[2]] = glyphs(f.name);
    record[kFileFields[3]] = glyphs(f.ext);
    record[kFileFields[4]] = archiveName;
    record[kFileFields[5]] = archiveExt;
    record[kFileFields[6]] = f.size;
    record[kFileFields[7]] = isoDate(f.date);
    record[kFileFields[8]] = isoTime(f.time);
    record[kFileFields[9]] = optionalText(cat, f.comment);
    record[kFileFields[10]] = optionalText(cat, f.category);
    out.utf8(record.dump());
    out.utf8("\n");
  }
}

void exportVolumes(const program::Program& p, ExportFormat format, GlyphWriter& out) {
  const catalogue::Catalogue& cat = p.cat;
  const bool csv = format != ExportFormat::JsonLines;
  if (csv) writeCsvHeader(out, format, kVolumeFields);
  for (uint16_t i = 0; i < cat.volumeCount() && out.ok(); ++i) {
    const catalogue::VolumeEntry& v = cat.volume(i);
    const char bootable[2] = {v.bootable, '\0'};
    if (csv) {
      writeCsvRecord<7>(
          out, format,
          {diskName(v.name), std::to_string(v.totalBytes), std::to_string(v.freeBytes),
           std::to_string(v.fileCount), std::to_string(v.dirCount), isoDate(v.indexedDate),
           glyphs(std::string_view(bootable, 1))});
      continue;
    }
    Json record;
    record[kVolumeFields[0]] = diskName(v.name);
    record[kVolumeFields[1]] = v.totalBytes;
    record[kVolumeFields[2]] = v.freeBytes;
    record[kVolumeFields[3]] = v.fileCount;
    record[kVolumeFields[4]] = v.dirCount;
    record[kVolumeFields[5]] = isoDate(v.indexedDate);
    record[kVolumeFields[6]] = v.bootable == 'Y';
    out.utf8(record.dump());
    out.utf8("\n");
  }
}

}  // namespace

void exportCatalogue(const program::Program& p, ExportFormat format, bool volumes,
                     GlyphWriter& out) {
  if (volumes) {
    exportVolumes(p, format, out);
  } else {
    exportFiles(p, format, out);
  }
}

}  // namespace dravento
