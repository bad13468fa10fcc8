#include "host/posix_platform.h"

#include <time.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "host/core_left.h"
#include "host/decoder_process.h"
#include "host/host_directory_drive.h"
#include "host/printer.h"
#include "host/terminal.h"
#include "platform/routed_platform.h"
#include "platform/screen_code.h"

namespace host {

namespace {

using platform::Date;
using platform::DosName;
using platform::Drive;
using platform::DriveMapper;
using platform::File;
using platform::OpenMode;
using platform::Output;
using platform::Platform;
using platform::TimeOfDay;

constexpr uint16_t kCtrlC = 3;

std::optional<std::string> getEnvironment(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

/// The screen as an Output.
class ScreenOutput : public Output {
 public:
  explicit ScreenOutput(Terminal& t) : t_(t) {}
  bool writeBytes(const char* data, size_t n) override { return t_.write({data, n}); }
  bool writeData(const char* data, size_t n) override { return t_.writeData({data, n}); }
  bool keepsDataApart() const override { return true; }

 private:
  Terminal& t_;
};

/// The error stream as an Output.
class ErrorOutput : public Output {
 public:
  explicit ErrorOutput(Terminal& t) : t_(t) {}
  bool writeBytes(const char* data, size_t n) override { return t_.writeError({data, n}); }
  bool writeData(const char* data, size_t n) override { return t_.writeErrorData({data, n}); }
  bool keepsDataApart() const override { return true; }
  bool isTerminal() const override { return isatty(STDERR_FILENO) == 1; }

 private:
  Terminal& t_;
};

/// "CON:" opened as a file: writes go to the screen; it gives no bytes.
class ConsoleFile : public File {
 public:
  explicit ConsoleFile(Terminal& t) : t_(t) {}
  int getByte() override { return -1; }
  size_t read(void*, size_t) override { return 0; }
  bool writeBytes(const char* data, size_t n) override { return t_.write({data, n}); }
  bool writeData(const char* data, size_t n) override { return t_.writeData({data, n}); }
  bool keepsDataApart() const override { return true; }
  bool close() override { return t_.flush(); }

 private:
  Terminal& t_;
};

class PosixPlatform final : public platform::RoutedPlatform {
 public:
  PosixPlatform(TerminalUse use, std::unique_ptr<DriveMapper> drives)
      : RoutedPlatform([this](char letter) { return mapDrive(letter); },
                       std::make_unique<HostDirectoryDrive>(".", false)),
        terminal_(use),
        drives_(std::move(drives)) {}

  ~PosixPlatform() override { terminal_.restore(); }

  int readKeyNoEcho() override { return dosKey(false); }
  int readKeyEcho() override { return dosKey(true); }

  uint16_t readBiosKey() override {
    if (pendingScan_ >= 0) pendingScan_ = -1;  // the BIOS has no half-read keys
    return nextKey();
  }

  std::optional<uint16_t> readBiosKeyOrEnd() override {
    if (pendingScan_ >= 0) pendingScan_ = -1;
    return terminal_.readKey();
  }

  Output& screen() override { return screen_; }
  Output& errors() override { return errors_; }

  void scrollRectangle(int top, int left, int bottom, int right, int lines) override {
    if (top < 1 || left < 1 || bottom < top || right < left) return;
    std::string s =
        "\x1b"
        "7\x1b[0;37;40m";  // save cursor and colours; blanks are grey on black
    int height = bottom - top + 1;
    bool fullWidth = left == 1 && right >= 80;
    if (lines == 0 || lines >= height || -lines >= height) {
      for (int row = top; row <= bottom; ++row) {
        s += "\x1b[" + std::to_string(row) + ";" + std::to_string(left) + "H";
        s += fullWidth ? std::string("\x1b[2K")
                       : std::string(static_cast<size_t>(right - left + 1), ' ');
      }
    } else if (fullWidth) {
      // Scroll inside a scroll region: index at its bottom line moves it
      // up, reverse index at its top line moves it down.
      s += "\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "r";
      if (lines > 0) {
        s += "\x1b[" + std::to_string(bottom) + ";1H";
        for (int i = 0; i < lines; ++i)
          s += "\x1b"
               "D";
      } else {
        s += "\x1b[" + std::to_string(top) + ";1H";
        for (int i = 0; i < -lines; ++i)
          s += "\x1b"
               "M";
      }
      s += "\x1b[r";
    }
    // A part-width rectangle is not moved: terminals have no portable way
    // to scroll part of a line range.
    s += "\x1b"
         "8";
    terminal_.writeRaw(s);
  }

  Date today() override {
    std::tm tm = localNow(nullptr);
    return Date{static_cast<uint16_t>(tm.tm_year + 1900), static_cast<uint8_t>(tm.tm_mon + 1),
                static_cast<uint8_t>(tm.tm_mday)};
  }

  TimeOfDay timeOfDay() override {
    // A program that watches the clock is waiting: what it wrote so far
    // (the title shown during the start-up pause) must be on the screen.
    terminal_.flush();
    int hundredths = 0;
    std::tm tm = localNow(&hundredths);
    return TimeOfDay{static_cast<uint8_t>(tm.tm_hour), static_cast<uint8_t>(tm.tm_min),
                     static_cast<uint8_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec),
                     static_cast<uint8_t>(hundredths)};
  }

  TimeOfDay waitForSecondChange(uint8_t second) override {
    for (;;) {
      TimeOfDay now = timeOfDay();
      if (now.second != second) return now;
      // Sleep to the next whole second of the clock, then look again: a
      // signal or a clock that was set meanwhile only costs another round.
      timespec clock{};
      clock_gettime(CLOCK_REALTIME, &clock);
      long left = 1'000'000'000L - clock.tv_nsec;
      timespec rest{left / 1'000'000'000L, left % 1'000'000'000L};
      nanosleep(&rest, nullptr);
    }
  }

  std::optional<std::string> environment(const std::string& name) override {
    return getEnvironment(name);
  }

  void installBreakHandler(std::atomic<bool>* flag) override {
    terminal_.setBreakFlag(flag);
    // Ctrl-C also ends at once a request to the decoder process.
    setInterruptFlag(flag);
  }

  void resetDisks() override {
    // A letter whose mapping changed is looked up afresh.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      auto& known = mappings_[static_cast<size_t>(letter - 'A')];
      if (known && getEnvironment(platform::mappingVariable(letter)) != *known) {
        forgetDrive(letter);
        known.reset();
      }
    }
    RoutedPlatform::resetDisks();
  }

  uint32_t coreLeft() override { return host::coreLeft(std::getenv("DRAVENTO_CORE_LEFT")); }

  // The drives' decoder where they have one, so that one process decodes
  // everything the program reads.
  platform::Decoder& decoder() override {
    if (platform::Decoder* theirs = drives_ ? drives_->decoder() : nullptr) return *theirs;
    if (!decoder_) decoder_ = std::make_unique<DecoderProcess>();
    return *decoder_;
  }

  [[noreturn]] void exitProgram(int status) override {
    terminal_.restore();
    std::fflush(nullptr);
    std::exit(status);
  }

 protected:
  std::string driveTrouble(char letter) override {
    if (letter < 'A' || letter > 'Z' || !drives_) return "";
    return drives_->trouble(letter, getEnvironment(platform::mappingVariable(letter)));
  }

  std::unique_ptr<File> openDevice(const std::string& device, OpenMode mode) override {
    if (device == "CON:") return std::make_unique<ConsoleFile>(terminal_);
    if (mode == OpenMode::Read) return nullptr;
    return openPrinter(getEnvironment("DRVOPRN"));
  }

 private:
  std::unique_ptr<Drive> mapDrive(char letter) {
    auto value = getEnvironment(platform::mappingVariable(letter));
    mappings_[static_cast<size_t>(letter - 'A')] = value;
    if (!value || !drives_) return nullptr;
    return drives_->driveFor(*value);
  }

  static std::tm localNow(int* hundredths) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm tm{};
    time_t seconds = now.tv_sec;
    localtime_r(&seconds, &tm);
    if (hundredths) *hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
    return tm;
  }

  /// The next key; the end of the input ends the program (status 0).
  uint16_t nextKey() {
    if (auto key = terminal_.readKey()) return *key;
    exitProgram(0);
  }

  /// DOS 01h and 08h: the character, or 0 and then the scan code; Ctrl-C
  /// sets the break flag and the wait goes on.
  int dosKey(bool echo) {
    if (pendingScan_ >= 0) {
      int scan = pendingScan_;
      pendingScan_ = -1;
      return scan;
    }
    for (;;) {
      uint16_t key = nextKey();
      int c = key & 0xFF;
      if (c == kCtrlC) {
        if (std::atomic<bool>* flag = terminal_.breakFlag()) {
          flag->store(true);
          continue;
        }
        // No handler: Ctrl-C ends the program, as it does under DOS, which
        // shows it as ^C on a line of its own so the shell's prompt that
        // follows starts on a fresh line.
        terminal_.write("^C\n");
        terminal_.restore();
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
        exitProgram(130);
      }
      if (c == 0) {
        pendingScan_ = key >> 8;
      } else if (echo) {
        char ch = static_cast<char>(c);
        if (platform::echoActs(ch)) {
          terminal_.write({&ch, 1});
        } else {
          terminal_.writeData({&ch, 1});
        }
      }
      return c;
    }
  }

  Terminal terminal_;
  ScreenOutput screen_{terminal_};
  ErrorOutput errors_{terminal_};
  std::unique_ptr<DriveMapper> drives_;
  std::unique_ptr<DecoderProcess> decoder_;
  int pendingScan_ = -1;
  std::array<std::optional<std::optional<std::string>>, 26> mappings_;
};

}  // namespace

std::unique_ptr<platform::Platform> makePosixPlatform(
    std::unique_ptr<platform::DriveMapper> drives) {
  return std::make_unique<PosixPlatform>(TerminalUse::Keyboard, std::move(drives));
}

std::unique_ptr<platform::Platform> makePosixStreamPlatform(
    std::unique_ptr<platform::DriveMapper> drives) {
  return std::make_unique<PosixPlatform>(TerminalUse::Streams, std::move(drives));
}

}  // namespace host
