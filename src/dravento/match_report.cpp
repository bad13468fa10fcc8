#include "dravento/match_report.h"

#include <optional>
#include <string>

#include "platform/dos_names.h"

namespace dravento {

namespace {

/// The first ROM these bytes are: by SHA-1, or by CRC-32 and size where a
/// ROM gives no SHA-1 to compare.
std::optional<dat::RomPlace> romOf(const dat::RomIndex& dats, const companion::Sums& sums,
                                   uint64_t size) {
  for (const dat::RomPlace& place : dats.withSha1(sums.sha1)) {
    const dat::DatRom& rom = dats.rom(place);
    if (!rom.size || *rom.size == size) return place;
  }
  for (const dat::RomPlace& place : dats.withCrcAndSize(sums.crc32, size)) {
    if (!dats.rom(place).sha1) return place;
  }
  return std::nullopt;
}

/// A DAT's text as it may be shown: control characters made safe.
std::string shown(const std::string& text) { return platform::safeHostPath(text); }

/// "GAME / ROM [DAT]", with the ROM's status when the DAT gives one.
std::string described(const dat::RomIndex& dats, const dat::RomPlace& place) {
  const dat::DatRom& rom = dats.rom(place);
  const dat::DatFile& file = dats.dats()[place.dat];
  std::string text = shown(dats.game(place).name) + " / " + shown(rom.name);
  if (!rom.status.empty()) text += " (" + shown(rom.status) + ")";
  if (!file.header.name.empty()) text += "  [" + shown(file.header.name) + "]";
  return text;
}

}  // namespace

MatchCount reportMatches(const program::Program& p, const dat::RomIndex& dats, GlyphWriter& out) {
  const catalogue::Catalogue& cat = p.cat;
  MatchCount count;
  for (uint16_t v = 0; v < cat.volumeCount() && out.ok(); ++v) {
    const catalogue::DiskNotes* n = cat.notes.kept ? cat.notes.disk(cat.volume(v).notes) : nullptr;
    out.text(std::string_view(cat.volume(v).name, 11));
    out.utf8("  ");
    const bool image = n && n->image && n->sourceSize;
    const bool sectors = n && n->sectors && n->sectorsSize;
    std::optional<dat::RomPlace> place;
    if (image && (place = romOf(dats, *n->image, *n->sourceSize))) {
      out.utf8("known dump: " + described(dats, *place) + "\n");
      ++count.known;
    } else if (sectors && (place = romOf(dats, *n->sectors, *n->sectorsSize))) {
      out.utf8("known disk in another container (" + n->sourceKind +
               "): " + described(dats, *place) + "\n");
      ++count.known;
    } else if (image || sectors) {
      out.utf8("unknown\n");
      ++count.unknown;
    } else {
      out.utf8("not checked: read without checksums\n");
      ++count.unchecked;
    }
  }
  return count;
}

}  // namespace dravento
