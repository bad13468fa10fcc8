#pragma once
// What stands behind one drive letter: a host directory, a FAT image, a
// floppy device, an image changer, or (in tests) a tree in memory.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

/// One drive's medium. Paths are DOS paths below the drive's root, with the
/// drive letter and colon already removed ("\\UTIL\\*.*", "X.ARC").
class Drive {
 public:
  virtual ~Drive() = default;

  /// Disk reset: forget what was cached, read the medium afresh next time.
  virtual void reset() {}
  virtual bool diskSpace(DiskSpace& out) = 0;
  virtual std::unique_ptr<DirectorySearch> findFirst(const std::string& pattern,
                                                     uint8_t attributes) = 0;
  virtual std::optional<std::string> findVolumeLabel() = 0;
  virtual bool renameVolumeLabel(const std::string& label) = 0;
  virtual bool createVolumeLabel(const std::string& label) = 0;
  virtual std::unique_ptr<File> open(const std::string& path, OpenMode mode) = 0;
  virtual bool removeFile(const std::string& path) = 0;
  virtual bool renameFile(const std::string& from, const std::string& to) = 0;
  virtual bool replaceFile(const std::string& from, const std::string& to) = 0;
  virtual bool fileExists(const std::string& path) = 0;
  /// See Platform::createFile; a medium that takes no new files gives nullptr.
  virtual std::unique_ptr<File> createFile(const std::string&) { return nullptr; }
  /// See Platform::nameTaken.
  virtual bool nameTaken(const std::string& path) { return fileExists(path); }
  /// See Platform::holdFile; a medium no other program writes needs no
  /// hold but the file's being there.
  virtual std::unique_ptr<FileHold> holdFile(const std::string& path) {
    return fileExists(path) ? std::make_unique<FileHold>() : nullptr;
  }
  /// See Platform::removeUnheldFile; on a medium no other program writes,
  /// the same as removeFile.
  virtual bool removeUnheldFile(const std::string& path) { return removeFile(path); }
  /// See Platform::linkFile.
  virtual bool linkFile(const std::string&, const std::string&) { return false; }
  /// See Platform::syncDirectory; a medium written through at once has
  /// nothing to keep.
  virtual bool syncDirectory(const std::string&) { return true; }
  virtual void releaseMedium() {}
  virtual bool mediumPresent() { return true; }
  /// See Platform::mediumSource and Platform::readMediumBytes.
  virtual std::optional<MediumSource> mediumSource() { return std::nullopt; }
  virtual bool readMediumBytes(ByteSink*, ByteSink*) { return false; }
  /// What could not be read of the medium since the last call, in words
  /// (a damaged image); empty for a sound disk. The routed platform hands
  /// them on with the answer of the call that found them (see DriveSpace).
  virtual std::vector<std::string> takeProblems() { return {}; }
  /// The directories a search since the last call could not read in full,
  /// each as its path from the root and the reason ("\\SUB (Permission
  /// denied)"); empty when every directory could be read. Handed on with
  /// the search's answer (Found).
  virtual std::vector<std::string> takeUnreadDirectories() { return {}; }
};

}  // namespace platform
