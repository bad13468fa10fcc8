#pragma once
// The machine as a command that only reads and never asks sees it: files,
// drives, the clock and the environment are those of the machine beneath,
// but nothing can be written, what would go to the screen is kept for the
// command to use, and every key read answers Esc.

#include <string>

#include "platform/kept_screen_platform.h"

namespace platform {

/// A read-only, keyboard-less view of another platform.
class ReadOnlyPlatform : public KeptScreenPlatform {
 public:
  explicit ReadOnlyPlatform(Platform& machine) : KeptScreenPlatform(machine) {}

  bool renameVolumeLabel(char, const std::string&) override { return false; }
  bool createVolumeLabel(char, const std::string&) override { return false; }
  void releaseMedium(char) override {}
  /// Opens for reading only; any other mode fails.
  std::unique_ptr<File> open(const std::string& name, OpenMode mode) override;
  bool removeFile(const std::string&) override { return false; }
  bool renameFile(const std::string&, const std::string&) override { return false; }
  bool replaceFile(const std::string&, const std::string&) override { return false; }
  std::unique_ptr<File> createFile(const std::string&) override { return nullptr; }
  std::unique_ptr<FileHold> holdFile(const std::string&) override { return nullptr; }
  bool removeUnheldFile(const std::string&) override { return false; }
  bool linkFile(const std::string&, const std::string&) override { return false; }
  bool syncDirectory(const std::string&) override { return false; }
};

}  // namespace platform
