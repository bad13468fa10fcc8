#pragma once
// The machine one disk is read on apart from the program's own: its one
// drive behind one letter, no other drive and no files outside it, the
// screen kept as text, no keyboard (each key read answers Esc), the date
// and the time fixed, and free memory as the program's machine tells it.
// Each reading of a disk from the command line has one, so that readings
// can go on side by side.

#include <functional>
#include <memory>
#include <string>

#include "platform/kept_text.h"
#include "platform/routed_platform.h"

namespace platform {

class DiskPlatform : public RoutedPlatform {
 public:
  DiskPlatform(char letter, Date today, TimeOfDay time, std::function<uint32_t()> coreLeft,
               Decoder& decoder);

  /// Puts `drive` behind the letter in place of the one there.
  void insert(std::unique_ptr<Drive> drive);
  /// Returns and forgets the screen text written so far.
  std::string takeScreen();

  int readKeyNoEcho() override { return kEsc; }
  int readKeyEcho() override { return kEsc; }
  uint16_t readBiosKey() override { return kBiosEsc; }
  std::optional<uint16_t> readBiosKeyOrEnd() override { return kBiosEsc; }
  Output& screen() override { return screen_; }
  Output& errors() override { return screen_; }
  void scrollRectangle(int, int, int, int, int) override {}
  Date today() override { return today_; }
  TimeOfDay timeOfDay() override { return time_; }
  TimeOfDay waitForSecondChange(uint8_t) override { return time_; }
  std::optional<std::string> environment(const std::string&) override { return std::nullopt; }
  void installBreakHandler(std::atomic<bool>*) override {}
  uint32_t coreLeft() override { return coreLeft_(); }
  Decoder& decoder() override { return decoder_; }
  /// Nothing that reads a disk ends the program.
  [[noreturn]] void exitProgram(int status) override;

 protected:
  std::unique_ptr<File> openDevice(const std::string&, OpenMode) override { return nullptr; }

 private:
  static constexpr int kEsc = 27;
  static constexpr uint16_t kBiosEsc = 0x011B;

  char letter_;
  std::unique_ptr<Drive> next_;
  Date today_;
  TimeOfDay time_;
  std::function<uint32_t()> coreLeft_;
  Decoder& decoder_;
  KeptText screen_;
};

}  // namespace platform
