#include "volmerge/companion_merge.h"

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_codec.h"
#include "catalogue/companion_beside.h"
#include "catalogue/table_limits.h"
#include "platform/byte_cursor.h"

namespace volmerge {

namespace {

/// The catalogue whose file's bytes are `bytes`, with tables just large
/// enough; false when they do not read as a whole catalogue.
bool decodeWhole(std::string_view bytes, catalogue::Catalogue& cat) {
  platform::ByteCursor head(bytes);
  bool release1 = false;
  catalogue::CatalogueCounts counts;
  if (catalogue::readHeaderLines(head, release1) != catalogue::HeaderRead::Ok ||
      !catalogue::readCounts(head, counts)) {
    return false;
  }
  const catalogue::NeededLimits needed = catalogue::limitsFor(counts);
  catalogue::allocateCatalogue(cat, needed.files, needed.disks, needed.subdirs);
  const catalogue::CatalogueLimits limits{needed.files, needed.disks, needed.subdirs};
  return catalogue::decode(bytes, limits, cat).outcome == catalogue::LoadOutcome::Loaded;
}

/// The input as a catalogue with the notes of its companion index, if it
/// has one of its own (a set-aside one is said on `con`); true when it has.
bool withNotes(platform::Platform& os, console::Console& con, const MergeInput& in,
               catalogue::Catalogue& cat) {
  if (!decodeWhole(in.bytes, cat)) return false;
  const catalogue::CompanionLoad load = catalogue::loadCompanionBeside(os, in.name, in.bytes, cat);
  if (load.found == catalogue::CompanionLoad::Found::SetAside) {
    con.printf("Companion index %s set aside: %s\n", load.name.c_str(), load.why.c_str());
  }
  return load.found == catalogue::CompanionLoad::Found::Loaded;
}

/// Gives `to` a copy of the notes `from` finds by `number`.
template <typename Notes>
uint32_t copyNotes(const std::vector<Notes>& from, uint32_t number, catalogue::CatalogueNotes& to) {
  if (number >= from.size()) return catalogue::kNoNotes;
  return to.add(from[number]);
}

}  // namespace

std::optional<std::string> mergedCompanion(platform::Platform& os, console::Console& con,
                                           const MergeInput& first, const MergeInput& second,
                                           std::string_view merged) {
  catalogue::Catalogue one, two, out;
  const bool noted = withNotes(os, con, first, one);
  if (!withNotes(os, con, second, two) && !noted) return std::nullopt;
  if (!decodeWhole(merged, out) || out.volumeCount() != one.volumeCount() + two.volumeCount() ||
      out.fileCount() != one.fileCount() + two.fileCount()) {
    con.printf("Unable to merge the companion indexes\n");
    return std::nullopt;
  }
  catalogue::CatalogueNotes& notes = out.notes;
  notes.kept = true;
  notes.settings.fillChecksums =
      one.notes.settings.fillChecksums || two.notes.settings.fillChecksums;
  size_t v = 0, f = 0;
  for (const catalogue::Catalogue* in : {&one, &two}) {
    for (const catalogue::VolumeEntry& d : in->volumes) {
      out.volumes[v++].notes = copyNotes(in->notes.disks, d.notes, notes);
    }
    for (const catalogue::FileEntry& e : in->files) {
      out.files[f++].notes = copyNotes(in->notes.files, e.notes, notes);
    }
  }
  std::string bytes;
  if (platform::Status s = catalogue::companionFileBytes(out, merged, bytes); !s.ok()) {
    con.printf("Unable to merge the companion indexes (%s)\n", s.message().c_str());
    return std::nullopt;
  }
  return bytes;
}

}  // namespace volmerge
