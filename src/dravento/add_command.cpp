#include "dravento/add_command.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/disk_records.h"
#include "dravento/command_catalogue.h"
#include "dravento/disk_readers.h"
#include "dravento/glyph_writer.h"
#include "drives/source_disks.h"
#include "indexing/detached_reading.h"
#include "indexing/disk_reading.h"
#include "indexing/scan_notes.h"
#include "media/packed_images.h"
#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/kept_screen_platform.h"
#include "program/program.h"
#include "setup/catalogue_file_dialogue.h"

namespace dravento {

namespace {

using Clock = std::chrono::steady_clock;
using indexing::DetachedReading;

constexpr int kAllAdded = 0;
constexpr int kSomeRefused = 1;
constexpr int kTrouble = 2;
constexpr int kStopped = 130;

/// The lines of what reading a disk said that tell something about it:
/// the notes that an ordinary disk gives (no files in a directory, no
/// subdirectories in the root) left out.
std::vector<std::string> notableLines(const std::string& said) {
  std::vector<std::string> out;
  const std::string lines = messageLines(said);
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = lines.find('\n', start);
    std::string line = lines.substr(start, end - start);
    start = end + 1;
    if (line.starts_with("No files found in ") || line.starts_with("No subdirectories in ")) {
      continue;
    }
    out.push_back(line);
  }
  return out;
}

/// The run's output: the lines on standard output, and on a terminal a
/// line on standard error that tells how far the run has come.
class RunReport {
 public:
  RunReport(platform::Platform& os, size_t total)
      : os_(os), progress_(os.errors().isTerminal()), total_(total), started_(Clock::now()) {}

  /// A line about the disk `shown` (a host path, as the host gives it, its
  /// control characters shown as _): `text` in code page 437.
  void line(const std::string& shown, const std::string& text) {
    clearProgress();
    os_.screen().puts(platform::safeHostPath(shown) + ": " + glyphs(text) + "\n");
  }
  /// Standard error, for what ends the run.
  void error(const std::string& text) {
    clearProgress();
    os_.errors().puts(text);
  }
  void progress(size_t done, unsigned long files, const std::string& current) {
    if (!progress_) return;
    Clock::time_point now = Clock::now();
    if (drawn_ && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
    lastDrawn_ = now;
    std::string text = std::to_string(done) + "/" + std::to_string(total_) + " disks, " +
                       std::to_string(files) + " files, " + seconds() + " s: ";
    text += cut(platform::safeHostPath(current), text.size() < kWidth ? kWidth - text.size() : 0);
    os_.errors().puts("\r" + text + "\x1b[K");
    drawn_ = true;
  }
  void clearProgress() {
    if (!drawn_) return;
    os_.errors().puts("\r\x1b[K");
    drawn_ = false;
  }
  /// The time since the run began, "1.2".
  std::string seconds() const {
    double s = std::chrono::duration<double>(Clock::now() - started_).count();
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", s);
    return text;
  }

 private:
  static constexpr size_t kWidth = 79;
  /// The first characters of `text` (UTF-8) that fit `room` columns.
  static std::string cut(const std::string& text, size_t room) {
    std::string out;
    size_t shown = 0;
    for (size_t i = 0; i < text.size();) {
      platform::Utf8Step step = platform::decodeUtf8(std::string_view(text).substr(i));
      size_t n = step.length ? step.length : 1;
      if (++shown > room) break;
      out.append(text, i, n);
      i += n;
    }
    return out;
  }

  platform::Platform& os_;
  const bool progress_;
  const size_t total_;
  const Clock::time_point started_;
  Clock::time_point lastDrawn_;
  bool drawn_ = false;
};

/// The run's counts.
struct Tally {
  size_t added = 0;
  size_t refused = 0;
  std::vector<std::string> replaced;  // names, trimmed
  unsigned long files = 0;
};

/// Why a table would be full with the disk `reading`: the limit message
/// as the scan says it (without the bell), or "" when the disk fits.
std::string fullTable(const program::Program& p, const DetachedReading& reading) {
  const catalogue::Catalogue& cat = p.cat;
  const uint16_t disks = std::min(p.cfg.maxDisks, cat.maxDisks());
  const uint16_t files = std::min(p.cfg.maxFiles, cat.maxFiles());
  const uint16_t subdirs = std::min(p.cfg.maxSubdirs, cat.maxSubdirs());
  const size_t n = reading.records.files.size(), m = reading.records.dirs.size();
  if (cat.volumeCount() >= disks) {
    return "Reached limit of " + std::to_string(p.cfg.maxDisks) + " disks";
  }
  if (reading.limitReached || (n > 0 && cat.fileCount() + n >= files) ||
      (m > 0 && cat.dirCount() + m >= subdirs)) {
    // The scan's own message, where it met the limit itself; else the one
    // it would have given with the catalogue's records before it.
    for (const std::string& line : notableLines(reading.said)) {
      if (line.starts_with("Reached limit of ")) return line;
    }
    if (n > 0 && cat.fileCount() + n >= files) {
      return "Reached limit of " + std::to_string(p.cfg.maxFiles) + " files";
    }
    return "Reached limit of " + std::to_string(p.cfg.maxSubdirs) + " subdirectories";
  }
  return "";
}

/// What a disk whose drive gave no disk is reported with.
std::vector<std::string> refusalReasons(const DetachedReading& reading,
                                        const drives::SourceDisk& disk) {
  if (!reading.problems.empty()) return reading.problems;
  std::string why = disk.whyUnread ? disk.whyUnread() : "";
  return {why.empty() ? std::string("no disk can be read from it") : why};
}

/// Says what became of the run: the summary line.
void summarize(platform::Platform& os, const Tally& tally, const RunReport& report) {
  std::string summary = "Disks added: " + std::to_string(tally.added) +
                        ", replaced: " + std::to_string(tally.replaced.size());
  if (!tally.replaced.empty()) {
    summary += " (";
    for (size_t i = 0; i < tally.replaced.size(); ++i) {
      summary += (i ? ", " : "") + glyphs(tally.replaced[i]);
    }
    summary += ")";
  }
  summary += ", refused: " + std::to_string(tally.refused) +
             "; files: " + std::to_string(tally.files) + "; time: " + report.seconds() + " s\n";
  os.screen().puts(summary);
}

/// Adds the disk just read to the catalogue, as the A command adds it.
void addReading(program::Program& p, platform::KeptScreenPlatform& view, DetachedReading& reading,
                Tally& tally) {
  const uint16_t firstFile = p.cat.fileCount();
  std::optional<uint16_t> old = catalogue::findVolume(p.cat, reading.name.c_str());
  catalogue::appendDisk(p.cat, reading.records);
  if (old) {
    indexing::replaceDisk(p, *old, firstFile);
    tally.replaced.emplace_back(catalogue::unpaddedVolumeName(reading.name));
    view.takeScreen();
  }
  p.cat.unsaved = true;
  ++tally.added;
  tally.files += reading.records.files.size();
}

}  // namespace

int runAdd(platform::Platform& os, const CommandRequest& r, const MediaHostMaker& makeHost,
           unsigned defaultJobs) {
  platform::KeptScreenPlatform view(os);
  program::Program p(view);
  std::optional<std::string> name;
  if (r.catalogue) {
    name = platform::utf8ToCp437(*r.catalogue);
    if (!name) {
      os.errors().puts("dravento: the catalogue name has a character outside code page 437\n");
      return kTrouble;
    }
  }
  std::string message;
  if (!loadCommandCatalogue(p, view, name, message, CommandLoad::ToAdd)) {
    os.errors().puts(glyphLines(message));
    return kTrouble;
  }
  const std::string fileName = p.cat.catalogueFileName.value_or("");
  // The companion index beside the catalogue takes the disks' notes; with
  // --checksums there is one from now on, and file contents are read.
  if (r.checksums) indexing::keepNotes(p, true);
  if (!message.empty()) os.errors().puts(glyphLines(message));
  const platform::Date today = os.today();
  const platform::TimeOfDay now = os.timeOfDay();
  p.start =
      program::StartClock{now.hour, now.minute, now.second, today.day, today.month, today.year};

  // Ctrl-C stops the run, wherever it is; so does a full table.
  std::atomic<bool> stop{false};
  struct BreakHandler {
    platform::Platform& os;
    ~BreakHandler() { os.installBreakHandler(nullptr); }
  } handler{os};
  os.installBreakHandler(&stop);
  std::shared_ptr<platform::MediaHost> host = makeHost(&stop);
  std::vector<drives::SourceDisk> disks;
  size_t keep = media::kKeptPackedBytes;
  for (const std::string& source : r.sources) {
    if (stop.load()) break;
    std::vector<drives::SourceDisk> of = drives::sourceDisks(host, source, keep);
    for (drives::SourceDisk& d : of) disks.push_back(std::move(d));
  }

  RunReport report(os, disks.size());
  Tally tally;
  bool full = false;
  {
    const ReaderSettings settings{
        p.cfg,
        p.start,
        p.cat.capacity,
        [&os] { return os.coreLeft(); },
        r.fileNames ? indexing::DiskNames::FileNames : indexing::DiskNames::Labels,
        indexing::noteTakingOf(p)};
    const unsigned jobs = static_cast<unsigned>(
        std::min<size_t>(r.jobs.value_or(defaultJobs), std::max<size_t>(disks.size(), 1)));
    DiskReaders readers(
        jobs, disks, settings, [&] { return makeHost(&stop); }, stop);
    for (size_t i = 0; i < disks.size() && !stop.load(); ++i) {
      const drives::SourceDisk& disk = disks[i];
      std::optional<DetachedReading> reading =
          readers.take(i, [&] { report.progress(i, tally.files, disk.shown); });
      if (!reading || reading->outcome == DetachedReading::Outcome::Stopped) break;
      report.progress(i + 1, tally.files, disk.shown);
      if (!disk.refusal.empty()) {
        report.line(disk.shown, disk.refusal);
        ++tally.refused;
        continue;
      }
      if (reading->outcome == DetachedReading::Outcome::Refused) {
        for (const std::string& why : refusalReasons(*reading, disk)) report.line(disk.shown, why);
        ++tally.refused;
        continue;
      }
      if (std::string limit = fullTable(p, *reading); !limit.empty()) {
        report.line(disk.shown, limit);
        full = true;
        stop.store(true);
        break;
      }
      for (const std::string& line : notableLines(reading->said)) report.line(disk.shown, line);
      addReading(p, view, *reading, tally);
    }
  }
  if (full) {
    report.error("dravento: the catalogue is full: " + glyphs(fileName) +
                 " is not written; raise its limits with the O command\n");
    return kTrouble;
  }
  if (stop.load()) {
    report.error("dravento: stopped; " + glyphs(fileName) + " is not written\n");
    return kStopped;
  }
  report.clearProgress();
  if (tally.added > 0) {
    view.takeScreen();
    const bool written = setup::writeCatalogueFile(p.cat, p.con, fileName, p.cfg.makeBakFiles != 0);
    std::string said = messageLines(view.takeScreen());
    if (!written) {
      report.error(glyphLines(said) + "dravento: " + glyphs(fileName) + " is not written\n");
      return kTrouble;
    }
    os.screen().puts(glyphLines(said));
  }
  summarize(os, tally, report);
  return tally.refused > 0 ? kSomeRefused : kAllAdded;
}

}  // namespace dravento
