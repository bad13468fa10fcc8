#pragma once
// The POSIX platform of the programs with the keyboard scripted and the
// screen discarded: drives (DRVO_x), files, the working directory and the
// clock are the real ones, so a benchmark runs a command exactly as a user
// at the keyboard would, without a terminal.

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>

#include "drives/drive_mapping.h"
#include "host/posix_platform.h"
#include "platform/platform.h"

namespace bench {

/// A screen that takes every byte and shows none; it keeps data apart as
/// the real screen does, so printf takes the same path.
class NullScreen : public platform::Output {
 public:
  bool writeBytes(const char*, size_t) override { return true; }
  bool writeData(const char*, size_t) override { return true; }
  bool keepsDataApart() const override { return true; }
};

/// Thrown when a command asks for a key the script does not have.
struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("the benchmark's key script ran out") {}
};

/// Thrown by exitProgram (a fatal stop) instead of ending the benchmark.
struct ProgramEnded : std::runtime_error {
  explicit ProgramEnded(int s) : std::runtime_error("the program ended"), status(s) {}
  int status;
};

/// Forwards every service to the POSIX platform but the keyboard, which
/// reads typed scripts, and the screen, which is discarded.
class ScriptedPlatform : public platform::Platform {
 public:
  ScriptedPlatform() : os_(host::makePosixPlatform(drives::makeDriveMapper())) {}

  /// Queues keys: each character as typed, "\r" as ENTER, "\x1b" as ESC.
  ScriptedPlatform& type(const std::string& keys) {
    for (char c : keys) {
      const auto b = static_cast<uint16_t>(static_cast<unsigned char>(c));
      keys_.push_back(c == '\r' ? uint16_t{0x1C0D} : c == 27 ? uint16_t{0x011B} : b);
    }
    return *this;
  }
  size_t keysLeft() const { return keys_.size(); }
  void dropKeys() { keys_.clear(); }

  int readKeyNoEcho() override { return next() & 0xFF; }
  int readKeyEcho() override { return next() & 0xFF; }
  uint16_t readBiosKey() override { return next(); }
  std::optional<uint16_t> readBiosKeyOrEnd() override {
    if (keys_.empty()) return std::nullopt;
    return next();
  }
  platform::Output& screen() override { return screen_; }
  platform::Output& errors() override { return screen_; }
  void scrollRectangle(int, int, int, int, int) override {}

  platform::Date today() override { return os_->today(); }
  platform::TimeOfDay timeOfDay() override { return os_->timeOfDay(); }
  platform::TimeOfDay waitForSecondChange(uint8_t second) override {
    return os_->waitForSecondChange(second);
  }
  std::optional<std::string> environment(const std::string& name) override {
    return os_->environment(name);
  }
  void installBreakHandler(std::atomic<bool>*) override {}

  void resetDisks() override { os_->resetDisks(); }
  platform::DriveSpace diskSpace(char d) override { return os_->diskSpace(d); }
  platform::Found findFirst(const std::string& pattern, uint8_t attributes) override {
    return os_->findFirst(pattern, attributes);
  }
  std::optional<std::string> findVolumeLabel(char d) override { return os_->findVolumeLabel(d); }
  bool renameVolumeLabel(char d, const std::string& l) override {
    return os_->renameVolumeLabel(d, l);
  }
  bool createVolumeLabel(char d, const std::string& l) override {
    return os_->createVolumeLabel(d, l);
  }
  void releaseMedium(char d) override { os_->releaseMedium(d); }
  bool mediumPresent(char d) override { return os_->mediumPresent(d); }
  std::optional<platform::MediumSource> mediumSource(char d) override {
    return os_->mediumSource(d);
  }
  bool readMediumBytes(char d, platform::ByteSink* image, platform::ByteSink* sectors) override {
    return os_->readMediumBytes(d, image, sectors);
  }
  std::unique_ptr<platform::File> open(const std::string& n, platform::OpenMode m) override {
    return os_->open(n, m);
  }
  bool removeFile(const std::string& n) override { return os_->removeFile(n); }
  bool renameFile(const std::string& a, const std::string& b) override {
    return os_->renameFile(a, b);
  }
  bool replaceFile(const std::string& a, const std::string& b) override {
    return os_->replaceFile(a, b);
  }
  bool fileExists(const std::string& n) override { return os_->fileExists(n); }
  std::unique_ptr<platform::File> createFile(const std::string& n) override {
    return os_->createFile(n);
  }
  bool nameTaken(const std::string& n) override { return os_->nameTaken(n); }
  std::unique_ptr<platform::FileHold> holdFile(const std::string& n) override {
    return os_->holdFile(n);
  }
  bool removeUnheldFile(const std::string& n) override { return os_->removeUnheldFile(n); }
  bool linkFile(const std::string& a, const std::string& b) override { return os_->linkFile(a, b); }
  bool syncDirectory(const std::string& n) override { return os_->syncDirectory(n); }
  uint32_t coreLeft() override { return os_->coreLeft(); }
  platform::Decoder& decoder() override { return os_->decoder(); }
  [[noreturn]] void exitProgram(int status) override { throw ProgramEnded(status); }

 private:
  uint16_t next() {
    if (keys_.empty()) throw ScriptEnded();
    uint16_t k = keys_.front();
    keys_.pop_front();
    return k;
  }
  std::unique_ptr<platform::Platform> os_;
  std::deque<uint16_t> keys_;
  NullScreen screen_;
};

}  // namespace bench
