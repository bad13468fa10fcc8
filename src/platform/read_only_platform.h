#pragma once
// The machine as a command that only reads and never asks sees it: files,
// drives, the clock and the environment are those of the machine beneath,
// but nothing can be written, what would go to the screen is kept for the
// command to use, and every key read answers Esc.

#include <string>

#include "platform/platform.h"

namespace platform {

/// A read-only, keyboard-less view of another platform.
class ReadOnlyPlatform : public Platform {
 public:
  explicit ReadOnlyPlatform(Platform& machine) : machine_(machine) {}

  /// Returns and forgets the screen text written so far.
  std::string takeScreen();

  int readKeyNoEcho() override { return kEsc; }
  int readKeyEcho() override { return kEsc; }
  uint16_t readBiosKey() override { return kBiosEsc; }
  std::optional<uint16_t> readBiosKeyOrEnd() override { return kBiosEsc; }
  Output& screen() override { return screen_; }
  Output& errors() override { return machine_.errors(); }
  void scrollRectangle(int, int, int, int, int) override {}
  Date today() override { return machine_.today(); }
  TimeOfDay timeOfDay() override { return machine_.timeOfDay(); }
  /// Never waits: the time of day as it is.
  TimeOfDay waitForSecondChange(uint8_t) override { return machine_.timeOfDay(); }
  std::optional<std::string> environment(const std::string& name) override {
    return machine_.environment(name);
  }
  void installBreakHandler(std::atomic<bool>*) override {}
  void resetDisks() override { machine_.resetDisks(); }
  DriveSpace diskSpace(char drive) override { return machine_.diskSpace(drive); }
  Found findFirst(const std::string& pattern, uint8_t attributes) override {
    return machine_.findFirst(pattern, attributes);
  }
  std::optional<std::string> findVolumeLabel(char drive) override {
    return machine_.findVolumeLabel(drive);
  }
  bool renameVolumeLabel(char, const std::string&) override { return false; }
  bool createVolumeLabel(char, const std::string&) override { return false; }
  void releaseMedium(char) override {}
  bool mediumPresent(char drive) override { return machine_.mediumPresent(drive); }
  std::optional<MediumSource> mediumSource(char drive) override {
    return machine_.mediumSource(drive);
  }
  bool readMediumBytes(char drive, ByteSink* image, ByteSink* sectors) override {
    return machine_.readMediumBytes(drive, image, sectors);
  }
  /// Opens for reading only; any other mode fails.
  std::unique_ptr<File> open(const std::string& name, OpenMode mode) override;
  bool removeFile(const std::string&) override { return false; }
  bool renameFile(const std::string&, const std::string&) override { return false; }
  bool replaceFile(const std::string&, const std::string&) override { return false; }
  bool fileExists(const std::string& name) override { return machine_.fileExists(name); }
  std::unique_ptr<File> createFile(const std::string&) override { return nullptr; }
  bool nameTaken(const std::string& name) override { return machine_.nameTaken(name); }
  std::unique_ptr<FileHold> holdFile(const std::string&) override { return nullptr; }
  bool removeUnheldFile(const std::string&) override { return false; }
  bool linkFile(const std::string&, const std::string&) override { return false; }
  bool syncDirectory(const std::string&) override { return false; }
  uint32_t coreLeft() override { return machine_.coreLeft(); }
  [[noreturn]] void exitProgram(int status) override;

 private:
  static constexpr int kEsc = 27;
  static constexpr uint16_t kBiosEsc = 0x011B;

  /// The kept screen text.
  class KeptText : public Output {
   public:
    bool writeBytes(const char* data, size_t n) override {
      text.append(data, n);
      return true;
    }
    std::string text;
  };

  Platform& machine_;
  KeptText screen_;
};

}  // namespace platform
