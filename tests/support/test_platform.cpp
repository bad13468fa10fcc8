/*
 * Plays the machine to a program under test: scripted keys go in through a queue, and screen and
 * printer output is recorded in strings. The BIOS and DOS key readers draw on the same queue, so a
 * key taken by one is gone for the other. Screen and printer writes both pass through countBytes,
 * which raises the break flag after a scripted number of bytes. The clock moves as the program
 * reads it or waits, not with real time.
 */
#include "support/test_platform.h"

#include <cstdio>

#include "decoding/in_process_decoder.h"
#include "platform/cp437.h"
#include "platform/screen_code.h"
#include "support/forwarding_drive.h"

namespace platform {

namespace keys {
// Keys in a keyboard row have consecutive scan codes, so the code is the row's start plus the
// position: 's' is 1Eh + 1, giving 1F00h. Anything but a letter gives 0.
uint16_t alt(char letter) {
  static const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static const int starts[] = {0x10, 0x1E, 0x2C};
  char up = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; rows[r][i]; ++i) {
      if (rows[r][i] == up) return static_cast<uint16_t>((starts[r] + i) << 8);
    }
  }
  return 0;
}
}  // namespace keys

TestPlatform::TestPlatform()
    : RoutedPlatform(
          [this](char letter) -> std::unique_ptr<Drive> {
            // An attached drive hides the memory drive of the same letter, which drive() still
            // returns.
            if (auto real = attached_.find(letter); real != attached_.end()) {
              return std::make_unique<ForwardingDrive>(real->second);
            }
            auto it = drives_.find(letter);
            if (it == drives_.end()) return nullptr;
            return std::make_unique<ForwardingDrive>(it->second);
          },
          nullptr) {
  auto host = std::make_shared<MemoryDrive>();
  // This pointer does not own the drive; the shared pointer handed to the wrapper below keeps it
  // alive.
  host_ = host.get();
  setHostDrive(std::make_unique<ForwardingDrive>(host));
}

MemoryDrive& TestPlatform::drive(char letter) {
  auto& slot = drives_[letter];
  if (!slot) {
    slot = std::make_shared<MemoryDrive>();
    forgetDrive(letter);
  }
  return *slot;
}

void TestPlatform::removeDrive(char letter) {
  drives_.erase(letter);
  attached_.erase(letter);
  forgetDrive(letter);
}

void TestPlatform::attachDrive(char letter, std::shared_ptr<Drive> drive) {
  attached_[letter] = std::move(drive);
  forgetDrive(letter);
}

TestPlatform& TestPlatform::type(const std::string& text) {
  for (unsigned char c : text) {
    uint16_t scan = 0;
    switch (c) {
      case '\r':
        scan = 0x1C;
        break;
      // Queued as 1C0Dh, the same value as Enter.
      case '\n':
        c = '\r';
        scan = 0x1C;
        break;
      case 27:
        scan = 0x01;
        break;
      case 8:
        scan = 0x0E;
        break;
      case '\t':
        scan = 0x0F;
        break;
      case ' ':
        scan = 0x39;
        break;
      default:
        break;
    }
    keys_.push_back(static_cast<uint16_t>((scan << 8) | c));
  }
  return *this;
}

TestPlatform& TestPlatform::key(uint16_t biosValue) {
  keys_.push_back(biosValue);
  return *this;
}

std::string TestPlatform::takeScreen() {
  std::string out;
  out.swap(screen_.bytes);
  return out;
}

uint16_t TestPlatform::readBiosKey() {
  if (keys_.empty()) throw KeysExhausted{};
  uint16_t k = keys_.front();
  keys_.pop_front();
  return k;
}

std::optional<uint16_t> TestPlatform::readBiosKeyOrEnd() {
  if (keys_.empty()) return std::nullopt;
  return readBiosKey();
}

// A key without a character takes two calls, as in DOS: Home (4700h) gives 0, then 47h from
// pendingScan_. Ctrl-C is never returned; it sets the break flag and the loop takes the next key,
// so a script ending in Ctrl-C throws KeysExhausted here.
int TestPlatform::dosKey(bool echo) {
  if (pendingScan_ >= 0) {
    int s = pendingScan_;
    pendingScan_ = -1;
    return s;
  }
  for (;;) {
    uint16_t k = readBiosKey();
    int c = k & 0xFF;
    if (c == 3) {
      if (breakTarget) breakTarget->store(true);
      continue;
    }
    if (c == 0) pendingScan_ = k >> 8;
    if (echo && c != 0) {
      char ch = static_cast<char>(c);
      if (echoActs(ch)) {
        screenTap_.writeBytes(&ch, 1);
      } else {
        screenTap_.writeData(&ch, 1);
      }
    }
    return c;
  }
}

int TestPlatform::readKeyNoEcho() { return dosKey(false); }
int TestPlatform::readKeyEcho() { return dosKey(true); }

// A negative countdown means no break is scripted. After breakAfter(10), three writes of 4 bytes
// leave 6, 2 and -2, so the flag is set in the third, before its bytes are recorded. Going back to
// -1 makes it fire once.
void TestPlatform::countBytes(size_t n) {
  if (breakCountdown_ < 0) return;
  breakCountdown_ -= static_cast<long>(n);
  if (breakCountdown_ <= 0) {
    breakCountdown_ = -1;
    if (breakTarget) breakTarget->store(true);
  }
}

bool TestPlatform::Tap::writeBytes(const char* data, size_t n) {
  owner_.countBytes(n);
  return owner_.screen_.writeBytes(data, n);
}

bool TestPlatform::Tap::writeData(const char* data, size_t n) {
  // Counts the program's bytes, not the longer UTF-8 that is recorded for control bytes.
  owner_.countBytes(n);
  std::string shown;
  for (size_t i = 0; i < n; ++i) {
    auto b = static_cast<uint8_t>(data[i]);
    if (b < 0x20 || b == 0x7F) {
      appendUtf8(shown, cp437Glyph(b));
    } else {
      shown += data[i];
    }
  }
  return owner_.screen_.writeBytes(shown.data(), shown.size());
}

void TestPlatform::scrollRectangle(int top, int left, int bottom, int right, int lines) {
  screen_.printf("<scroll %d,%d-%d,%d by %d>", top, left, bottom, right, lines);
}

// Sums are made in int and carried upward before narrowing: 23:59:59.80 plus 50 becomes
// 00:00:00.30. The date stays as it is.
void TestPlatform::advanceClock(int hundredths) {
  int h = time.hundredths + hundredths;
  time.hundredths = static_cast<uint8_t>(h % 100);
  int s = time.second + h / 100;
  time.second = static_cast<uint8_t>(s % 60);
  int m = time.minute + s / 60;
  time.minute = static_cast<uint8_t>(m % 60);
  time.hour = static_cast<uint8_t>((time.hour + m / 60) % 24);
}

TimeOfDay TestPlatform::timeOfDay() {
  ++clockReadings;
  TimeOfDay now = time;
  advanceClock(tickHundredths);
  return now;
}

TimeOfDay TestPlatform::waitForSecondChange(uint8_t second) {
  ++secondWaits;
  // From 5.50 s this adds 50 hundredths and lands on 6.00 exactly. The reading that follows counts
  // in clockReadings too and advances the clock by its tick.
  if (time.second == second) advanceClock(100 - time.hundredths);
  return timeOfDay();
}

std::optional<std::string> TestPlatform::environment(const std::string& name) {
  auto it = env.find(name);
  if (it == env.end()) return std::nullopt;
  return it->second;
}

void TestPlatform::exitProgram(int status) { throw ProgramExit{status}; }

namespace {
/// "CON:" as a file: writes go to the screen, reads take keys.
class ConsoleFile : public File {
 public:
  explicit ConsoleFile(Output& screen) : screen_(screen) {}
  int getByte() override { return -1; }
  size_t read(void*, size_t) override { return 0; }
  bool writeBytes(const char* data, size_t n) override { return screen_.writeBytes(data, n); }
  bool writeData(const char* data, size_t n) override { return screen_.writeData(data, n); }
  bool keepsDataApart() const override { return screen_.keepsDataApart(); }
  bool close() override { return true; }

 private:
  Output& screen_;
};

/// "PRN:" as a file that appends to the platform's printed string.
class PrinterFile : public File {
 public:
  PrinterFile(std::string& sink, long& limit, std::function<void(size_t)> count)
      : sink_(sink), limit_(limit), count_(std::move(count)) {}
  int getByte() override { return -1; }
  size_t read(void*, size_t) override { return 0; }
  bool writeBytes(const char* data, size_t n) override {
    count_(n);
    // With 5 bytes left, a write of 8 records the first 5 and fails; a negative limit never runs
    // out.
    if (limit_ >= 0 && static_cast<long>(n) > limit_) {
      sink_.append(data, static_cast<size_t>(limit_));
      limit_ = 0;
      return false;
    }
    if (limit_ >= 0) limit_ -= static_cast<long>(n);
    sink_.append(data, n);
    return true;
  }
  bool close() override { return true; }

 private:
  std::string& sink_;
  // Refers to the platform's own counter, so reopening the printer does not renew the limit.
  long& limit_;
  std::function<void(size_t)> count_;
};
}  // namespace

std::unique_ptr<File> TestPlatform::openDevice(const std::string& device, OpenMode) {
  if (device == "CON:") return std::make_unique<ConsoleFile>(screenTap_);
  if (printerFails) return nullptr;
  return std::make_unique<PrinterFile>(printed, printerWriteLimit,
                                       [this](size_t n) { countBytes(n); });
}

Decoder& TestPlatform::decoder() {
  static decoding::InProcessDecoder inProcess;
  return inProcess;
}

}  // namespace platform
