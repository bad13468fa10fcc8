#pragma once
// The machine as a command that never asks sees it: files, drives, the
// clock and the environment are those of the machine beneath, but what
// would go to the screen is kept for the command to use, and every key
// read answers Esc.

#include <string>

#include "platform/kept_text.h"
#include "platform/platform.h"

namespace platform {

/// A keyboard-less view of another platform that keeps its screen text.
class KeptScreenPlatform : public Platform {
 public:
  explicit KeptScreenPlatform(Platform& machine) : machine_(machine) {}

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
  bool renameVolumeLabel(char drive, const std::string& label) override {
    return machine_.renameVolumeLabel(drive, label);
  }
  bool createVolumeLabel(char drive, const std::string& label) override {
    return machine_.createVolumeLabel(drive, label);
  }
  void releaseMedium(char drive) override { machine_.releaseMedium(drive); }
  bool mediumPresent(char drive) override { return machine_.mediumPresent(drive); }
  std::optional<MediumSource> mediumSource(char drive) override {
    return machine_.mediumSource(drive);
  }
  bool readMediumBytes(char drive, ByteSink* image, ByteSink* sectors) override {
    return machine_.readMediumBytes(drive, image, sectors);
  }
  std::unique_ptr<File> open(const std::string& name, OpenMode mode) override {
    return machine_.open(name, mode);
  }
  bool removeFile(const std::string& name) override { return machine_.removeFile(name); }
  bool renameFile(const std::string& from, const std::string& to) override {
    return machine_.renameFile(from, to);
  }
  bool replaceFile(const std::string& from, const std::string& to) override {
    return machine_.replaceFile(from, to);
  }
  bool fileExists(const std::string& name) override { return machine_.fileExists(name); }
  std::unique_ptr<File> createFile(const std::string& name) override {
    return machine_.createFile(name);
  }
  bool nameTaken(const std::string& name) override { return machine_.nameTaken(name); }
  std::unique_ptr<FileHold> holdFile(const std::string& name) override {
    return machine_.holdFile(name);
  }
  bool removeUnheldFile(const std::string& name) override {
    return machine_.removeUnheldFile(name);
  }
  bool linkFile(const std::string& from, const std::string& to) override {
    return machine_.linkFile(from, to);
  }
  bool syncDirectory(const std::string& name) override { return machine_.syncDirectory(name); }
  uint32_t coreLeft() override { return machine_.coreLeft(); }
  Decoder& decoder() override { return machine_.decoder(); }
  [[noreturn]] void exitProgram(int status) override;

 protected:
  Platform& machine() { return machine_; }

 private:
  static constexpr int kEsc = 27;
  static constexpr uint16_t kBiosEsc = 0x011B;

  Platform& machine_;
  KeptText screen_;
};

}  // namespace platform
