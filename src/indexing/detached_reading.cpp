/*
 * Reads one disk at a time on a private machine and catalogue, then lifts the result out as
 * records. The constructor sets up the settings, clock and table limits once; `read` puts the
 * drive in, asks for its space, picks a name, scans, and empties the catalogue again for the next
 * disk. The machine and program are reused between disks, so whatever a reading leaves in them has
 * to be cleared at its end.
 */
#include "indexing/detached_reading.h"

#include <optional>

#include "catalogue/catalogue.h"
#include "indexing/disk_reading.h"
#include "indexing/volume_label.h"
#include "platform/cp437.h"
#include "platform/dos_names.h"

namespace indexing {

namespace {

bool cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

}  // namespace

std::string diskNameOfFile(const std::string& fileName) {
  std::string_view stem = fileName;
  // A dot in first place does not end the stem, so ".img" keeps its whole name instead of becoming
  // empty.
  if (size_t dot = stem.rfind('.'); dot != std::string_view::npos && dot > 0) {
    stem = stem.substr(0, dot);
  }
  std::string name;
  platform::Utf8Step step;
  // One character gives one byte, so the limit of 11 counts characters, not UTF-8 bytes; one with
  // no place in code page 437 becomes "_".
  for (std::string_view rest = stem; !rest.empty() && name.size() < 11;
       rest.remove_prefix(step.length)) {
    step = platform::decodeUtf8(rest);
    if (step.length == 0) break;
    std::optional<uint8_t> byte;
    if (step.character) byte = platform::cp437FromUnicode(*step.character);
    name += byte ? static_cast<char>(*byte) : '_';
  }
  return catalogue::padVolumeName(platform::dosUpper(platform::safeName(name)));
}

DetachedReader::DetachedReader(const config::ConfigRecord& settings,
                               const program::StartClock& start,
                               const catalogue::CatalogueLimits& limits,
                               std::function<uint32_t()> coreLeft, platform::Decoder& decoder,
                               const std::atomic<bool>* cancel)
    : machine_(
          settings.indexRoot[0][0],
          platform::Date{start.year, static_cast<uint8_t>(start.month),
                         static_cast<uint8_t>(start.day)},
          platform::TimeOfDay{static_cast<uint8_t>(start.hour), static_cast<uint8_t>(start.minute),
                              static_cast<uint8_t>(start.second), 0},
          std::move(coreLeft), decoder),
      program_(machine_),
      cancel_(cancel) {
  program_.cfg = settings;
  program_.start = start;
  program_.indexing.cancel = cancel;
  catalogue::allocateCatalogue(program_.cat, limits.maxFiles, limits.maxDisks, limits.maxSubdirs);
}

void DetachedReader::takeNotes(NoteTaking notes) {
  notes_ = notes;
  // Also kept in `notes_`, because `read` rebuilds the catalogue and must set this again.
  program_.cat.notes.kept = notes.names;
  program_.indexing.checksumsAsked = notes.contents;
}

DetachedReading DetachedReader::read(DetachedDisk disk, DiskNames names) {
  program::Program& p = program_;
  DetachedReading out;
  const char* root = p.cfg.indexRoot[0].data();
  const char* pattern = p.cfg.indexPattern[0].data();
  const char letter = root[0];
  machine_.insert(std::move(disk.drive));
  machine_.resetDisks();
  const platform::DriveSpace answer = p.os.diskSpace(letter);
  if (cancelled(cancel_)) {
    out.outcome = DetachedReading::Outcome::Stopped;
  } else if (!answer.status.ok()) {
    // The outcome is left at its default, Refused.
    out.problems = answer.problems;
  } else {
    std::optional<std::string> label;
    if (names == DiskNames::Labels) label = readLabel(p, pattern);
    out.name = label ? *label : diskNameOfFile(disk.fileName);
    if (readDisk(p, root, out.name, answer) == DiskReading::Added) {
      out.outcome = DetachedReading::Outcome::Read;
      out.limitReached = p.indexing.limitReached;
      // Has to come before the catalogue is freed below, as the disk is taken out of it.
      out.records = catalogue::takeLastDisk(p.cat);
    } else {
      out.outcome = DetachedReading::Outcome::Stopped;
    }
  }
  out.said = machine_.takeScreen();
  // The next disk starts from an empty catalogue, its texts too.
  catalogue::freeCatalogue(p.cat);
  catalogue::createRootEntry(p.cat);
  p.cat.notes.kept = notes_.names;
  machine_.insert(nullptr);
  return out;
}

}  // namespace indexing
