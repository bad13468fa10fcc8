#pragma once
// The one door to the operating system. Every service the programs take from
// the machine (keyboard, screen, clock, environment, drives, files, printer,
// memory, process end) is a method here; the programs never call the OS.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/decoder.h"
#include "platform/output.h"
#include "platform/status.h"

namespace platform {

/// DOS directory-entry attribute bits.
enum Attribute : uint8_t {
  kReadOnly = 0x01,
  kHidden = 0x02,
  kSystem = 0x04,
  kVolumeLabel = 0x08,
  kDirectory = 0x10,
  kArchive = 0x20,
};

/// One entry as a DOS find-first/find-next reports it.
struct FoundEntry {
  uint8_t attributes = 0;
  uint16_t time = 0;  // packed DOS time
  uint16_t date = 0;  // packed DOS date
  uint32_t size = 0;
  char name[13] = {};  // NAME.EXT, zero-terminated, upper case
};

/// A directory search in progress; yields entries in directory order.
class DirectorySearch {
 public:
  virtual ~DirectorySearch() = default;
  /// Fills `out` with the next entry; false when there are no more.
  virtual bool next(FoundEntry& out) = 0;
  /// The name the medium gives the entry `next` filled in last beyond its
  /// 8.3 name (a VFAT long name, a host directory's own name), made safe
  /// by safeLongName; "" when it has none.
  virtual std::string longName() const { return ""; }
};

/// Where the disk in a drive was read from, as the companion index keeps it.
struct MediumSource {
  /// The host path of the image file, device or folder; for an image in a
  /// packed file the packed file's path, "/" and the image's path in it.
  /// As the host gives it, not yet cleaned.
  std::string path;
  /// "directory", "block device", "raw image", "ImageDisk image", ...; an
  /// image in a packed file adds " in a packed file".
  std::string kind;
  /// The bytes of the image file (of the image, for one in a packed file).
  std::optional<uint64_t> size;
  /// The disk's sectors are those bytes as they stand (a raw image, a device).
  bool sectorsAreImage = false;
};

/// Takes in bytes, one run after another.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void take(const uint8_t* data, size_t size) = 0;
};

/// What DOS reports for a drive's free space (all 16-bit, as DOS gives them).
struct DiskSpace {
  uint16_t sectorsPerCluster = 0;
  uint16_t availableClusters = 0;
  uint16_t bytesPerSector = 0;
  uint16_t totalClusters = 0;
};

// The answers that read a drive's medium carry what could not be read of it
// (a damaged image), one line each: what was found since the drive's last
// answer that carried problems, so that each problem is told once, by the
// first answer after it was found (a label read before a search is told by
// the search).

/// What a disk-space query answers.
struct DriveSpace {
  /// Ok, with `space`; else the drive's disk cannot be read (NotFound: the
  /// letter names no drive), and the message is one line that says what
  /// stands behind the letter and why it cannot be read (or, for a letter
  /// that names nothing, what to set), "" when there is nothing more to say
  /// than the problems.
  Status status;
  DiskSpace space;
  std::vector<std::string> problems;
};

/// What a find first answers.
struct Found {
  /// The matches, in directory order; nullptr when nothing matches.
  std::unique_ptr<DirectorySearch> search;
  std::vector<std::string> problems;
  /// The directories that could not be read in full, each as its path from
  /// the root and the reason: "\\SUB (Permission denied)".
  std::vector<std::string> unreadDirectories;

  explicit operator bool() const { return search != nullptr; }
  DirectorySearch* operator->() const { return search.get(); }
};

/// The system date.
struct Date {
  uint16_t year = 1980;
  uint8_t month = 1;
  uint8_t day = 1;
};

/// The system time of day.
struct TimeOfDay {
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t hundredths = 0;
};

/// How a file is opened. All files are binary (no line-end translation).
enum class OpenMode { Read, Write, Append };

/// A running program's hold on a file: while it lasts, no program's
/// clean-up of scratch files removes that file (see
/// Platform::removeUnheldFile), under whatever name it has by then. The
/// hold ends when the object goes (or the program ends).
class FileHold {
 public:
  virtual ~FileHold() = default;
};

/// An open file, device ("CON:", "PRN:") or stream.
class File : public Output {
 public:
  /// Next byte, or -1 at end of file or on a read error.
  virtual int getByte() = 0;
  /// Reads up to `n` bytes; returns how many arrived.
  virtual size_t read(void* buffer, size_t n) = 0;
  /// Flushes and closes; false when a buffered write or the close failed.
  /// Closing twice is harmless.
  virtual bool close() = 0;
  /// Writes out what is buffered and has the medium keep the file's bytes
  /// (they survive a power loss once this returns true); a device, which
  /// keeps nothing, answers true.
  virtual bool sync() { return true; }
  /// The size of the file as its medium tells it, in bytes; 0 when it is
  /// not known (a device, a stream). Only a hint for reading it whole.
  virtual size_t sizeHint() { return 0; }
  /// For a file Platform::createFile made: a hold on it that lasts beyond
  /// its close; none for any other file.
  virtual std::unique_ptr<FileHold> hold() { return nullptr; }

  /// What could not be read of the medium as the file was opened (its
  /// cluster chain cut short, say), told as the answers of a drive tell it
  /// (see DriveSpace).
  const std::vector<std::string>& problems() const { return problems_; }
  void setProblems(std::vector<std::string> problems) { problems_ = std::move(problems); }

 private:
  std::vector<std::string> problems_;
};

/// The machine as the programs see it.
class Platform {
 public:
  virtual ~Platform() = default;

  // Keyboard. Ctrl-C read through the two console services sets the break
  // flag (see installBreakHandler) and the read goes on waiting.
  /// Console input without echo: a character code; a key without one arrives
  /// as 0 and then, on the next call, its scan code.
  virtual int readKeyNoEcho() = 0;
  /// Console input with echo; same codes as readKeyNoEcho.
  virtual int readKeyEcho() = 0;
  /// The BIOS keyboard service: scan code high, character code low.
  /// Ctrl-C is an ordinary key here (character 3).
  virtual uint16_t readBiosKey() = 0;
  /// The same service for a program that handles the end of the input
  /// itself: none once piped input has ended, where readBiosKey ends the
  /// program.
  virtual std::optional<uint16_t> readBiosKeyOrEnd() = 0;

  // Screen: code page 437 text and ANSI escape sequences.
  virtual Output& screen() = 0;
  /// The error stream (used by a fatal stop).
  virtual Output& errors() = 0;
  /// Moves the rectangle rows top..bottom, columns left..right (from 1) up by
  /// `lines` (down when negative), blank lines coming in; 0 clears it.
  virtual void scrollRectangle(int top, int left, int bottom, int right, int lines) = 0;

  // Clock.
  virtual Date today() = 0;
  virtual TimeOfDay timeOfDay() = 0;
  /// Sleeps (without spinning) until the time of day's second is no longer
  /// `second`, and returns the first reading with the new second; at once
  /// when it has changed already.
  virtual TimeOfDay waitForSecondChange(uint8_t second) = 0;

  /// An environment variable, or none.
  virtual std::optional<std::string> environment(const std::string& name) = 0;

  /// From now on Ctrl-C and Ctrl-Break store true into `flag` and the program
  /// goes on. nullptr restores the previous behaviour.
  virtual void installBreakHandler(std::atomic<bool>* flag) = 0;

  // Drives. `drive` is the upper-case letter.
  /// Disk reset: the next access reads the medium now in the drive.
  virtual void resetDisks() = 0;
  /// Disk free space, or why the drive's disk cannot be read.
  virtual DriveSpace diskSpace(char drive) = 0;
  /// Find first: `pattern` is a DOS path with wild cards ("A:\\UTIL\\*.*").
  /// `attributes` selects entries as DOS does: 0 gives plain files only,
  /// kDirectory adds directories, and so on; the caller tests the bits it
  /// needs.
  virtual Found findFirst(const std::string& pattern, uint8_t attributes) = 0;
  /// The volume label of the drive (11 characters, blank-padded), or none.
  virtual std::optional<std::string> findVolumeLabel(char drive) = 0;
  /// Renames the existing label; false on failure, also for a label DOS
  /// would refuse (see isValidVolumeLabel).
  virtual bool renameVolumeLabel(char drive, const std::string& label) = 0;
  /// Creates a label where there is none; false on failure, likewise.
  virtual bool createVolumeLabel(char drive, const std::string& label) = 0;
  /// The disk that was just catalogued may go: a changer drive moves on to
  /// its next image at the next reset. A no-op for other drives.
  virtual void releaseMedium(char drive) = 0;
  /// False when the drive is a changer with no image left.
  virtual bool mediumPresent(char drive) = 0;
  /// Where the disk in the drive was read from; none when the drive does
  /// not say (a drive in memory).
  virtual std::optional<MediumSource> mediumSource(char) { return std::nullopt; }
  /// Hands the bytes of the disk's image file to `image` and its decoded
  /// sectors to `sectors` (either may be null), from the first to the last;
  /// false when the drive has no such bytes or they cannot all be read.
  virtual bool readMediumBytes(char, ByteSink*, ByteSink*) { return false; }

  // Files. Names are DOS paths: "A:\\DIR\\FILE.EXT" on a drive, a name without
  // a drive relative to the working directory, "CON:" and "PRN:" devices.
  /// Opens a file; nullptr on failure. The file carries what could not be
  /// read of its medium (File::problems).
  virtual std::unique_ptr<File> open(const std::string& name, OpenMode mode) = 0;
  /// Deletes a file; false on failure.
  virtual bool removeFile(const std::string& name) = 0;
  /// Renames a file; fails when anything holds `to` (also when it appears
  /// there at the same moment: the rename never replaces an entry).
  virtual bool renameFile(const std::string& from, const std::string& to) = 0;
  /// Moves `from` over `to` in one step, replacing `to` if it exists.
  virtual bool replaceFile(const std::string& from, const std::string& to) = 0;
  /// True when a regular file of that name exists.
  virtual bool fileExists(const std::string& name) = 0;
  /// Creates a new, empty file for writing; nullptr when anything holds the
  /// name already (a file, a directory, a link, which is never followed) or
  /// the file cannot be made. The new file is held by this program (see
  /// FileHold) from the moment it exists until it is closed, and on through
  /// File::hold().
  virtual std::unique_ptr<File> createFile(const std::string& name) = 0;
  /// Holds the existing regular file `name` (waiting a moment while another
  /// program holds it); none when there is no such file or it stays held.
  /// The hold follows the file to its next name.
  virtual std::unique_ptr<FileHold> holdFile(const std::string& name) = 0;
  /// Removes the file `name`, a scratch file that a run left behind, unless
  /// a running program holds it; false when it is held, is no file or
  /// cannot be removed.
  virtual bool removeUnheldFile(const std::string& name) = 0;
  /// True when anything holds the name: a file, a directory, or an entry a
  /// directory search does not show (a link, a device).
  virtual bool nameTaken(const std::string& name) = 0;
  /// Gives the file `from` the second name `to` (a hard link; where the
  /// medium has no links, `to` becomes a copy); fails when anything holds
  /// `to`. Both names must be on the same drive.
  virtual bool linkFile(const std::string& from, const std::string& to) = 0;
  /// Has the medium keep the entries of the directory that holds `name`
  /// (created, renamed and removed names survive a power loss once this
  /// returns true).
  virtual bool syncDirectory(const std::string& name) = 0;

  /// Bytes of memory still available to the program, at most 0xFFFFFFFF.
  virtual uint32_t coreLeft() = 0;

  /// The decoder of hostile files (archives read on a disk).
  virtual Decoder& decoder() = 0;

  /// Ends the program with `status`, restoring the terminal first.
  [[noreturn]] virtual void exitProgram(int status) = 0;
};

}  // namespace platform
