/*
 * Checks how the platform made by host::makePosixPlatform deals with the process around it:
 * environment variables, clocks, signals and standard streams. Drive and printer tests set DRVO_Q
 * or DRVOPRN and look at what the platform then opens; a changed drive mapping counts only after
 * resetDisks. The two Ctrl-C tests run in a child process, because they end it and change its
 * signals or streams, and the parent judges its exit and, in one of them, the screen text left in
 * a file.
 */
#include "host/posix_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "drives/drive_mapping.h"
#include "support/temp_dir.h"

namespace drives {

using namespace platform;
namespace {

namespace fs = std::filesystem;

// Two directories with one differently named file each, so the first name found on Q: tells which
// of them the letter stands for.
class PosixPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(base_.path().empty());
    dir_ = base_.path();
    fs::create_directory(dir_ + "/one");
    fs::create_directory(dir_ + "/two");
    std::ofstream(dir_ + "/one/FIRST.TXT") << "1";
    std::ofstream(dir_ + "/two/SECOND.TXT") << "22";
  }
  // The environment belongs to the whole process, so a variable left set would reach the next
  // test.
  void TearDown() override {
    unsetenv("DRVO_Q");
    unsetenv("DRVOPRN");
  }
  // Gives "" both when the search cannot start and when it finds nothing.
  static std::string firstName(Platform& os, const std::string& pattern) {
    auto search = os.findFirst(pattern, 0);
    FoundEntry e;
    return search && search->next(e) ? e.name : "";
  }
  testing_support::TempDir base_{"dravento-posix-"};
  std::string dir_;
};

TEST_F(PosixPlatformTest, DiskResetFollowsTheDriveMapping) {
  auto os = host::makePosixPlatform(makeDriveMapper());
  EXPECT_FALSE(os->diskSpace('Q').status.ok());  // unset: no such drive
  setenv("DRVO_Q", (dir_ + "/one").c_str(), 1);
  os->resetDisks();
  EXPECT_TRUE(os->diskSpace('Q').status.ok());
  EXPECT_EQ(firstName(*os, "Q:\\*.*"), "FIRST.TXT");
  setenv("DRVO_Q", (dir_ + "/two").c_str(), 1);
  EXPECT_EQ(firstName(*os, "Q:\\*.*"), "FIRST.TXT");  // until the next reset
  os->resetDisks();
  EXPECT_EQ(firstName(*os, "q:\\*.*"), "SECOND.TXT");
  EXPECT_TRUE(os->fileExists("Q:SECOND.TXT"));
  unsetenv("DRVO_Q");
  os->resetDisks();
  EXPECT_FALSE(os->diskSpace('Q').status.ok());
  // A mapping to a directory that does not exist gives no drive, just like no mapping.
  setenv("DRVO_Q", (dir_ + "/missing").c_str(), 1);
  os->resetDisks();
  EXPECT_FALSE(os->diskSpace('Q').status.ok());
}

TEST_F(PosixPlatformTest, WaitingForTheNextSecondSleeps) {
  auto os = host::makePosixPlatform(makeDriveMapper());
  TimeOfDay before = os->timeOfDay();
  timespec cpuBefore{}, cpuAfter{}, wallBefore{}, wallAfter{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuBefore);
  clock_gettime(CLOCK_MONOTONIC, &wallBefore);
  TimeOfDay after = os->waitForSecondChange(before.second);
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuAfter);
  clock_gettime(CLOCK_MONOTONIC, &wallAfter);
  // The nanosecond part may be negative and still adds up: from 2.9 s to 4.1 s is 2 + (0.1 - 0.9)
  // = 1.2 s.
  auto seconds = [](const timespec& a, const timespec& b) {
    return static_cast<double>(b.tv_sec - a.tv_sec) +
           static_cast<double>(b.tv_nsec - a.tv_nsec) / 1e9;
  };
  EXPECT_NE(after.second, before.second);
  // The next second is at most one second away; the rest of the 1.5 s is slack for a busy machine.
  EXPECT_LT(seconds(wallBefore, wallAfter), 1.5);
  EXPECT_LT(seconds(cpuBefore, cpuAfter), 0.05);  // asleep, not reading the clock in a loop
}

TEST_F(PosixPlatformTest, PrinterGoesWhereDrvoprnSays) {
  std::string path = dir_ + "/printer.out";
  setenv("DRVOPRN", path.c_str(), 1);
  auto os = host::makePosixPlatform(makeDriveMapper());
  auto prn = os->open("PRN:", OpenMode::Write);
  ASSERT_NE(prn, nullptr);
  // Six bytes, "line" with CR and LF. The file is read back in binary mode to see that both arrive
  // unchanged.
  EXPECT_EQ(prn->printf("%s\r\n", "line"), 6);
  EXPECT_TRUE(prn->close());
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "line\r\n");
  // The platform already exists, so a null result also shows that DRVOPRN is looked up at the open
  // and not remembered from before.
  setenv("DRVOPRN", (dir_ + "/missing/dir/printer.out").c_str(), 1);
  EXPECT_EQ(os->open("prn", OpenMode::Write), nullptr);
}

// The break handler also ends a request to the decoder process: SIGINT
// (Ctrl-C while no key is read) during one stops it at once. The request
// unpacks a .gz of stored blocks of x, one after another, which comes
// slowly, as from a slow medium.
[[noreturn]] void decodeStoppedByCtrlC() {
  auto os = host::makePosixPlatform(makeDriveMapper());
  std::atomic<bool> flag{false};
  os->installBreakHandler(&flag);
  std::signal(SIGALRM, [](int) { ::kill(::getpid(), SIGINT); });
  // A zero interval makes the timer fire once, after 300000 microseconds, when the decoding below
  // is under way.
  itimerval in{{0, 0}, {0, 300000}};
  setitimer(ITIMER_REAL, &in, nullptr);
  class EndlessGzip : public platform::ByteSource {
   public:
    // One tebibyte, far more than can be delivered at this pace, so the request cannot finish by
    // itself before the signal.
    uint64_t size() override { return uint64_t{1} << 40; }
    int64_t readAt(uint64_t offset, void* out, size_t n) override {
      ::usleep(20000);
      auto* bytes = static_cast<uint8_t*>(out);
      static const uint8_t head[10] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
      static const uint8_t block[5] = {0, 0xFF, 0xFF, 0, 0};  // stored, 65535 bytes
      for (size_t i = 0; i < n; ++i) {
        uint64_t at = offset + i;
        // Each byte is computed from its offset, so reads may come in any order and size. After
        // the 10 header bytes a block repeats every 65540 bytes: offset 10 gives 0, a block's
        // first byte, offset 15 gives 5, its first x, and offset 65550 gives 0 again.
        uint64_t within = at < 10 ? 0 : (at - 10) % (5 + 65535);
        bytes[i] = at < 10 ? head[at] : within < 5 ? block[within] : 0x78;
      }
      return static_cast<int64_t>(n);
    }
  } endless;
  auto began = std::chrono::steady_clock::now();
  std::vector<uint8_t> bytes;
  platform::Status unpacked =
      os->decoder().unpackImage(endless, "endless.gz", {"endless", 0}, bytes);
  // The signal comes after 300 ms, which leaves about 600 ms for the stop to take effect.
  bool soon = std::chrono::steady_clock::now() - began < std::chrono::milliseconds(900);
  _exit(unpacked.message() == "the image cannot be unpacked: the decoding was stopped" &&
                flag.load() && soon
            ? 0
            : 1);
}

TEST_F(PosixPlatformTest, CtrlCEndsADecodingAtOnce) {
  EXPECT_EXIT(decodeStoppedByCtrlC(), ::testing::ExitedWithCode(0), "");
}

TEST_F(PosixPlatformTest, CtrlCBeforeAnyHandlerShowsItselfAndEndsByTheSignal) {
  std::string screenPath = dir_ + "/screen.out";
  // The child reads a single Ctrl-C byte from a pipe as its keyboard and writes its screen to a
  // file. Exit code 2 would mean that readKeyEcho returned instead of ending the process by
  // SIGINT.
  EXPECT_EXIT(
      {
        int keys[2];
        if (pipe(keys) != 0 || write(keys[1], "\x03", 1) != 1) _exit(1);
        close(keys[1]);
        dup2(keys[0], STDIN_FILENO);
        int screen = ::open(screenPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(screen, STDOUT_FILENO);
        auto os = host::makePosixPlatform(makeDriveMapper());
        os->screen().printf("Do you want instructions (Y/N)? ");
        os->readKeyEcho();
        _exit(2);
      },
      ::testing::KilledBySignal(SIGINT), "");
  std::ifstream in(screenPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The prompt has no line end, so it is found here only if it was written out before the signal
  // ended the child.
  EXPECT_EQ(text.str(), "Do you want instructions (Y/N)? ^C\n");
}

}  // namespace
}  // namespace drives
