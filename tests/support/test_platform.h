#pragma once
// A scripted platform for tests: keys queued in, every byte written recorded,
// a settable clock, date, environment and memory, and drives in memory.

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "platform/routed_platform.h"
#include "support/memory_drive.h"

namespace platform {

/// Thrown by TestPlatform::exitProgram so a test can see how a program ended.
struct ProgramExit {
  int status;
};

/// Thrown when a program asks for a key and the script has none left.
struct KeysExhausted {};

/// Records output to a string.
class StringOutput : public Output {
 public:
  std::string bytes;
  bool fail = false;
  bool writeBytes(const char* data, size_t n) override {
    if (fail) return false;
    bytes.append(data, n);
    return true;
  }
};

/// The scripted machine.
class TestPlatform : public RoutedPlatform {
 public:
  TestPlatform();

  // Script. Each key is a BIOS value: scan code high, character low; plain
  // text is queued with the character only (scan code 0), except Enter, Esc,
  // Backspace and Tab, which get their PC scan codes.
  TestPlatform& type(const std::string& text);
  TestPlatform& key(uint16_t biosValue);
  /// Sets the break flag (as a Ctrl-C would) once `afterBytes` more bytes
  /// have been written to the screen or printer.
  void breakAfter(size_t afterBytes) { breakCountdown_ = static_cast<long>(afterBytes); }
  size_t keysLeft() const { return keys_.size(); }

  // What the program wrote. On the screen the program's own bytes are kept
  // as they came; of data, each control byte (below 20h, and 7Fh) is kept as
  // the UTF-8 of the glyph the screen shows for it (\x01 as the three bytes
  // of U+263A), so that a test sees which path every byte took.
  std::string& screenText() { return screen_.bytes; }
  std::string& errorText() { return errors_.bytes; }
  std::string printed;          // bytes sent to "PRN:"
  bool printerFails = false;    // "PRN:" cannot be opened
  long printerWriteLimit = -1;  // bytes the printer takes before failing
  /// Returns and forgets what was written to the screen so far.
  std::string takeScreen();

  // Machine state.
  Date date{1987, 1, 6};
  TimeOfDay time{12, 0, 0, 0};
  int tickHundredths = 50;  // the clock advances this much per reading
  int clockReadings = 0;    // times the program read the time of day
  int secondWaits = 0;      // times it slept until the second changed
  std::map<std::string, std::string> env;
  uint32_t memory = 500000;
  std::map<char, std::string> driveTroubles;  // why diskSpace() fails, per letter
  std::atomic<bool>* breakTarget = nullptr;

  /// The drive behind a letter, made on first use; `present` false removes it.
  MemoryDrive& drive(char letter);
  void removeDrive(char letter);
  /// The working directory (names without a drive letter).
  MemoryDrive& host() { return *host_; }
  /// Puts any drive (a host directory, an image) behind a letter instead
  /// of one in memory, for tests that need the real thing.
  void attachDrive(char letter, std::shared_ptr<Drive> drive);

  // Platform.
  int readKeyNoEcho() override;
  int readKeyEcho() override;
  uint16_t readBiosKey() override;
  /// None when the script has no key left (the end of piped input).
  std::optional<uint16_t> readBiosKeyOrEnd() override;
  Output& screen() override { return screenTap_; }
  Output& errors() override { return errors_; }
  void scrollRectangle(int top, int left, int bottom, int right, int lines) override;
  Date today() override { return date; }
  TimeOfDay timeOfDay() override;
  /// Moves the scripted clock on to the start of the next second (when the
  /// second is still `second`) and reads it.
  TimeOfDay waitForSecondChange(uint8_t second) override;
  std::optional<std::string> environment(const std::string& name) override;
  void installBreakHandler(std::atomic<bool>* flag) override { breakTarget = flag; }
  uint32_t coreLeft() override { return memory; }
  /// Decodes in this process (see decoding/in_process_decoder.h).
  Decoder& decoder() override;
  [[noreturn]] void exitProgram(int status) override;

 protected:
  std::string driveTrouble(char letter) override {
    auto it = driveTroubles.find(letter);
    return it == driveTroubles.end() ? "" : it->second;
  }
  std::unique_ptr<File> openDevice(const std::string& device, OpenMode mode) override;

 private:
  /// Screen output that also counts down to a scripted break.
  class Tap : public Output {
   public:
    explicit Tap(TestPlatform& owner) : owner_(owner) {}
    bool writeBytes(const char* data, size_t n) override;
    bool writeData(const char* data, size_t n) override;
    bool keepsDataApart() const override { return true; }

   private:
    TestPlatform& owner_;
  };
  friend class Tap;
  void countBytes(size_t n);
  void advanceClock(int hundredths);
  int dosKey(bool echo);

  std::deque<uint16_t> keys_;
  int pendingScan_ = -1;
  long breakCountdown_ = -1;
  StringOutput screen_;
  StringOutput errors_;
  Tap screenTap_{*this};
  std::map<char, std::shared_ptr<MemoryDrive>> drives_;
  std::map<char, std::shared_ptr<Drive>> attached_;
  MemoryDrive* host_ = nullptr;
};

/// Key values used by scripts.
namespace keys {
constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kCtrlEnter = 0x1C0A;
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kBackspace = 0x0E08;
constexpr uint16_t kTab = 0x0F09;
constexpr uint16_t kHome = 0x4700;
constexpr uint16_t kEnd = 0x4F00;
constexpr uint16_t kLeft = 0x4B00;
constexpr uint16_t kRight = 0x4D00;
constexpr uint16_t kUp = 0x4800;
constexpr uint16_t kDown = 0x5000;
constexpr uint16_t kCtrlLeft = 0x7300;
constexpr uint16_t kCtrlRight = 0x7400;
constexpr uint16_t kIns = 0x5200;
constexpr uint16_t kDel = 0x5300;
constexpr uint16_t kCtrlC = 0x2E03;
/// F1 to F10.
constexpr uint16_t f(int n) { return static_cast<uint16_t>((0x3A + n) << 8); }
/// Alt+A to Alt+Z.
uint16_t alt(char letter);
}  // namespace keys

}  // namespace platform
