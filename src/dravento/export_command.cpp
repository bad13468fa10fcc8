/*
 * Writes the files or the disks of the catalogue, one record each, as CSV or as JSON lines. Both
 * loops build the plain fields first and, when the catalogue has companion notes, append them as
 * NoteValue arrays, which CSV turns into text and JSON into strings, numbers or null. Column names
 * and values are separate arrays matched by position alone, so a field added or moved must change
 * in the name array, the CSV list and the JSON assignments together. Both loops stop once the
 * output has failed.
 */
#include "dravento/export_command.h"

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "checksum/digest_text.h"
#include "companion/companion_values.h"
#include "platform/format.h"

namespace dravento {

namespace {

using Json = nlohmann::ordered_json;

// The JSON branch of exportFiles takes its keys from here by index, and the CSV branch lists its
// values in this order.
constexpr std::array<const char*, 11> kFileFields = {
    "disk", "subdirectory", "name", "extension", "archive_name", "archive_extension",
    "size", "date",         "time", "comment",   "category"};
constexpr std::array<const char*, 7> kVolumeFields = {
    "disk", "total_bytes", "free_bytes", "files", "subdirectories", "indexed_date", "bootable"};
// With a companion index, after those.
constexpr std::array<const char*, 7> kFileNoteFields = {
    "long_name", "crc32", "sha1", "member_crc", "member_crc_kind", "source_path", "source_kind"};
// Same order as the values volumeNoteValues returns; the compiler checks that the array lengths
// agree, but not the order.
constexpr std::array<const char*, 8> kVolumeNoteFields = {
    "source_path", "source_kind",   "source_size",  "image_crc32",
    "image_sha1",  "sectors_crc32", "sectors_sha1", "indexed_at"};

/// A disk name without the blanks that pad it to 11 characters.
std::string diskName(const char* padded) { return glyphs(catalogue::unpaddedVolumeName(padded)); }

// The DOS layout: years since 1980 in the top 7 bits, then 4 bits of month and 5 of day. 3622
// gives 7, 1 and 6, so 1987-01-06; 0 gives 1980-00-00.
std::string isoDate(uint16_t packed) {
  return platform::formatted("%04u-%02u-%02u", 1980u + (packed >> 9), (packed >> 5) & 0x0Fu,
                             packed & 0x1Fu);
}

// Hours in the top 5 bits, then 6 bits of minutes and 5 of seconds halved, so seconds come out
// even. 24576 gives 12:00:00 and 24577 gives 12:00:02.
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
  // The apostrophe goes on before the test for quoting, so it ends up inside the quotes: =A1,B
  // becomes "'=A1,B".
  const std::string cell = safe && startsFormula(field) ? "'" + field : field;
  if (cell.find_first_of(",\"\r\n") == std::string::npos) {
    line += cell;
    return;
  }
  line += '"';
  for (char c : cell) {
    // Doubles the quote: say "hi" is written as "say ""hi""".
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
    // Csv is the one format that asks for the apostrophe; any other written through here keeps its
    // fields unchanged, apart from quoting.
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

/// A value of the notes: its text in CSV ("" when missing), or JSON (null).
struct NoteValue {
  std::optional<std::string> text;
  bool number = false;  // a size, written as a JSON number
};

NoteValue noteText(const std::optional<std::string>& text) { return {text}; }
// This form has no way to tell empty from missing, so an empty string becomes null in JSON; the
// optional form above passes an empty text on as a text.
NoteValue noteText(const std::string& text) {
  return {text.empty() ? std::nullopt : std::optional<std::string>(text)};
}
// Held as text like the rest, so CSV can use it directly; the flag makes addNotes turn it back
// into a number.
NoteValue noteSize(const std::optional<uint64_t>& size) {
  return {size ? std::optional<std::string>(std::to_string(*size)) : std::nullopt, true};
}
NoteValue noteCrc(const std::optional<companion::Sums>& sums) {
  return {sums ? std::optional<std::string>(checksum::crc32Text(sums->crc32)) : std::nullopt};
}
NoteValue noteSha1(const std::optional<companion::Sums>& sums) {
  return {sums ? std::optional<std::string>(checksum::hexText(sums->sha1)) : std::nullopt};
}

/// The notes columns of a file: its own and its disk's.
std::array<NoteValue, 7> fileNoteValues(const catalogue::Catalogue& cat,
                                        const catalogue::FileEntry& f) {
  // An empty set of notes takes the place of a missing one, so the return below needs no null
  // checks and a file without notes yields missing values.
  static const catalogue::FileNotes none;
  static const catalogue::DiskNotes noDisk;
  const catalogue::FileNotes* n = cat.notes.file(f.notes);
  if (!n) n = &none;
  const uint16_t v = f.volumeIndex();
  // The volume number is checked against the count before it is used as an index; a file whose
  // number is out of range gets empty source columns.
  const catalogue::DiskNotes* d =
      v < cat.volumeCount() ? cat.notes.disk(cat.volume(v).notes) : nullptr;
  if (!d) d = &noDisk;
  std::optional<std::string> memberCrc, memberKind;
  if (n->memberCrc) {
    memberCrc = companion::memberCrcText(*n->memberCrc);
    memberKind = companion::memberCrcKindText(n->memberCrc->kind);
  }
  // In the order of kFileNoteFields: the first five are the file's own, the last two its disk's.
  return {noteText(n->longName),  noteCrc(n->content),  noteSha1(n->content),
          noteText(memberCrc),    noteText(memberKind), noteText(d->sourcePath),
          noteText(d->sourceKind)};
}

std::array<NoteValue, 8> volumeNoteValues(const catalogue::Catalogue& cat,
                                          const catalogue::VolumeEntry& v) {
  static const catalogue::DiskNotes none;
  const catalogue::DiskNotes* d = cat.notes.disk(v.notes);
  if (!d) d = &none;
  std::optional<std::string> at;
  if (d->indexedAt) at = companion::timestampText(*d->indexedAt);
  return {
      noteText(d->sourcePath), noteText(d->sourceKind), noteSize(d->sourceSize), noteCrc(d->image),
      noteSha1(d->image),      noteCrc(d->sectors),     noteSha1(d->sectors),    noteText(at)};
}

/// Adds the notes columns to a CSV record or a JSON object.
template <size_t M, size_t N>
std::array<std::string, M + N> withNotes(const std::array<std::string, M>& fields,
                                         const std::array<NoteValue, N>& notes) {
  std::array<std::string, M + N> out;
  for (size_t i = 0; i < M; ++i) out[i] = fields[i];
  // Notes follow at M, so 11 plain fields and 7 notes fill cells 0 to 10 and 11 to 17. A missing
  // value and an empty text look the same here, unlike in JSON.
  for (size_t i = 0; i < N; ++i) out[M + i] = notes[i].text.value_or("");
  return out;
}
template <size_t N>
void addNotes(Json& record, const std::array<const char*, N>& names,
              const std::array<NoteValue, N>& notes) {
  for (size_t i = 0; i < N; ++i) {
    if (!notes[i].text) {
      // The key is written even without a value, so the records of one export share the same keys.
      record[names[i]] = nullptr;
    } else if (notes[i].number) {
      // The text came from to_string in noteSize, so it parses back to the same number.
      record[names[i]] = std::stoull(*notes[i].text);
    } else {
      record[names[i]] = *notes[i].text;
    }
  }
}
template <size_t M, size_t N>
std::array<const char*, M + N> namesWithNotes(const std::array<const char*, M>& names,
                                              const std::array<const char*, N>& notes) {
  std::array<const char*, M + N> out;
  for (size_t i = 0; i < M; ++i) out[i] = names[i];
  for (size_t i = 0; i < N; ++i) out[M + i] = notes[i];
  return out;
}

Json optionalText(const catalogue::Catalogue& cat, catalogue::TextId text) {
  // An unset id becomes null, not an empty string.
  if (!text) return nullptr;
  return glyphs(cat.text(text));
}

void exportFiles(const program::Program& p, ExportFormat format, GlyphWriter& out) {
  const catalogue::Catalogue& cat = p.cat;
  const bool csv = format != ExportFormat::JsonLines;
  const bool noted = cat.notes.kept;
  // The header is written before the loop, so an empty catalogue gives a header alone in CSV and
  // nothing at all in JSON lines.
  if (csv && noted) writeCsvHeader(out, format, namesWithNotes(kFileFields, kFileNoteFields));
  if (csv && !noted) writeCsvHeader(out, format, kFileFields);
  for (uint16_t i = 0; i < cat.fileCount() && out.ok(); ++i) {
    const catalogue::FileEntry& f = cat.file(i);
    // The holder gives the directory for members and plain files alike; its name fills the archive
    // columns for members alone.
    const catalogue::FileEntry& holder = cat.holder(i);
    const bool member = f.isArcMember();
    std::string disk = diskName(catalogue::volumeNameOf(cat, f));
    std::string subdir = glyphs(catalogue::dirPathOf(cat, holder));
    std::string archiveName = member ? glyphs(holder.name) : std::string();
    std::string archiveExt = member ? glyphs(holder.ext) : std::string();
    if (csv) {
      const std::array<std::string, 11> fields = {disk,
                                                  subdir,
                                                  glyphs(f.name),
                                                  glyphs(f.ext),
                                                  archiveName,
                                                  archiveExt,
                                                  std::to_string(f.size),
                                                  isoDate(f.date),
                                                  isoTime(f.time),
                                                  glyphs(cat.text(f.comment)),
                                                  glyphs(cat.text(f.category))};
      if (noted) {
        writeCsvRecord(out, format, withNotes(fields, fileNoteValues(cat, f)));
      } else {
        writeCsvRecord(out, format, fields);
      }
      continue;
    }
    // ordered_json writes keys in the order they are first assigned, so these assignments set the
    // order of the output.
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
    if (noted) addNotes(record, kFileNoteFields, fileNoteValues(cat, f));
    // Called without an indent, dump() gives one line and escapes line breaks within texts, which
    // keeps one record to a line.
    out.utf8(record.dump());
    out.utf8("\n");
  }
}

void exportVolumes(const program::Program& p, ExportFormat format, GlyphWriter& out) {
  const catalogue::Catalogue& cat = p.cat;
  const bool csv = format != ExportFormat::JsonLines;
  const bool noted = cat.notes.kept;
  if (csv && noted) writeCsvHeader(out, format, namesWithNotes(kVolumeFields, kVolumeNoteFields));
  if (csv && !noted) writeCsvHeader(out, format, kVolumeFields);
  for (uint16_t i = 0; i < cat.volumeCount() && out.ok(); ++i) {
    const catalogue::VolumeEntry& v = cat.volume(i);
    const char bootable[2] = {v.bootable, '\0'};
    if (csv) {
      const std::array<std::string, 7> fields = {diskName(v.name),
                                                 std::to_string(v.totalBytes),
                                                 std::to_string(v.freeBytes),
                                                 std::to_string(v.fileCount),
                                                 std::to_string(v.dirCount),
                                                 isoDate(v.indexedDate),
                                                 glyphs(std::string_view(bootable, 1))};
      if (noted) {
        writeCsvRecord(out, format, withNotes(fields, volumeNoteValues(cat, v)));
      } else {
        writeCsvRecord(out, format, fields);
      }
      continue;
    }
    Json record;
    record[kVolumeFields[0]] = diskName(v.name);
    record[kVolumeFields[1]] = v.totalBytes;
    record[kVolumeFields[2]] = v.freeBytes;
    record[kVolumeFields[3]] = v.fileCount;
    record[kVolumeFields[4]] = v.dirCount;
    record[kVolumeFields[5]] = isoDate(v.indexedDate);
    // A true or false here, where CSV writes the character itself; any character but Y counts as
    // false.
    record[kVolumeFields[6]] = v.bootable == 'Y';
    if (noted) addNotes(record, kVolumeNoteFields, volumeNoteValues(cat, v));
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
