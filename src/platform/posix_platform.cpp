/*
 * Runs the platform on the bare descriptors: keys are single bytes read from standard input, and
 * screen and error text goes straight to descriptors 1 and 2 without buffering. Date, time and
 * environment come from the C library. The base class is given neither a drive factory nor a host
 * drive, so names without a drive letter fail here, and no device opens either.
 */
#include "platform/posix_platform.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace platform {

namespace {

class FdOutput : public Output {
 public:
  explicit FdOutput(int fd) : fd_(fd) {}
  bool writeBytes(const char* data, size_t n) override {
    // write may accept only part of the bytes, so the loop goes on from where it stopped: 10 bytes
    // with 4 accepted leave 6 for the next call.
    while (n > 0) {
      ssize_t k = ::write(fd_, data, n);
      if (k <= 0) return false;
      data += k;
      n -= static_cast<size_t>(k);
    }
    return true;
  }
 private:
  int fd_;
};

// A first, plain version: bytes in, bytes out. The full terminal layer
// replaces it.
class PosixPlatform : public RoutedPlatform {
 public:
  PosixPlatform() : RoutedPlatform(nullptr, nullptr) {}
  int readKeyNoEcho() override { return readByte(); }
  int readKeyEcho() override {
    int c = readByte();
    char ch = static_cast<char>(c);
    out_.writeBytes(&ch, 1);
    return c;
  }
  uint16_t readBiosKey() override { return static_cast<uint16_t>(readByte()); }
  Output& screen() override { return out_; }
  Output& errors() override { return err_; }
  void scrollRectangle(int, int, int, int, int) override {}
  Date today() override {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0, so 87 and 0 become 1987 and 1.
    return Date{static_cast<uint16_t>(tm.tm_year + 1900), static_cast<uint8_t>(tm.tm_mon + 1),
                static_cast<uint8_t>(tm.tm_mday)};
  }
  TimeOfDay timeOfDay() override {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return TimeOfDay{static_cast<uint8_t>(tm.tm_hour), static_cast<uint8_t>(tm.tm_min),
                     static_cast<uint8_t>(tm.tm_sec), 0};
  }
  std::optional<std::string> environment(const std::string& name) override {
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  }
  void installBreakHandler(std::atomic<bool>*) override {}
  uint32_t coreLeft() override { return 0x7FFFFFFF; }
  [[noreturn]] void exitProgram(int status) override { std::_Exit(status); }

 protected:
  std::unique_ptr<File> openDevice(const std::string&, OpenMode) override { return nullptr; }

 private:
  int readByte() {
    unsigned char c;
    // End of input or a read error ends the process with status 0, so callers only ever get a byte
    // from 0 to 255.
    if (::read(0, &c, 1) != 1) std::_Exit(0);
    return c;
  }
  FdOutput out_{1};
  FdOutput err_{2};
};

}  // namespace

std::unique_ptr<Platform> makePosixPlatform() { return std::make_unique<PosixPlatform>(); }

}  // namespace platform
