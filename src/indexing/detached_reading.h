#pragma once
// Reading disks apart from the catalogue they are for, as the A command
// reads them but without a question: each disk on a machine of its own
// (its one drive, the screen kept, no keys) into a catalogue of its own,
// and taken out of it whole. What the disks of a command-line run are read
// with, one reader a disk at a time, several side by side.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/disk_records.h"
#include "config/config_record.h"
#include "indexing/scan_notes.h"
#include "platform/disk_platform.h"
#include "program/program.h"

namespace indexing {

/// What names a disk: its label (or, without one, its file's name), or
/// always its file's name.
enum class DiskNames { Labels, FileNames };

/// The name a disk from the file `fileName` is given when its label does
/// not name it: the name's stem (up to its last dot) in code page 437, its
/// letters upper-cased and made safe as names read from a disk are, cut to
/// 11 characters and blank-padded, as a user would type it at the E option.
std::string diskNameOfFile(const std::string& fileName);

/// A disk to read.
struct DetachedDisk {
  std::unique_ptr<platform::Drive> drive;  // the drive that holds it
  std::string fileName;                    // the file or directory it is, for its name
};

/// What reading a disk gave.
struct DetachedReading {
  enum class Outcome {
    Read,     // `name` and `records` hold the disk
    Refused,  // the drive gave no disk: `problems` may say why
    Stopped,  // the run was stopped while the disk was read
  };
  Outcome outcome = Outcome::Refused;
  std::string name;  // 11 characters
  catalogue::DiskRecords records;
  bool limitReached = false;          // a table limit cut the scan short
  std::string said;                   // what reading it printed (code page 437)
  std::vector<std::string> problems;  // what the drive found wrong of a refused disk
};

/// Reads one disk after another with the settings `settings`, the start
/// clock `start` (the disks' indexing date) and the table limits `limits`
/// (those of the catalogue they are for); archives on the disks are read
/// with `decoder`. A set `cancel` stops the reading under way.
class DetachedReader {
 public:
  DetachedReader(const config::ConfigRecord& settings, const program::StartClock& start,
                 const catalogue::CatalogueLimits& limits, std::function<uint32_t()> coreLeft,
                 platform::Decoder& decoder, const std::atomic<bool>* cancel);
  DetachedReader(const DetachedReader&) = delete;
  DetachedReader& operator=(const DetachedReader&) = delete;

  /// The notes the disks' reading takes for a companion index (none by
  /// default); a reading carries them in its records.
  void takeNotes(NoteTaking notes);

  DetachedReading read(DetachedDisk disk, DiskNames names);

 private:
  platform::DiskPlatform machine_;
  program::Program program_;
  const std::atomic<bool>* cancel_;
  NoteTaking notes_;
};

}  // namespace indexing
