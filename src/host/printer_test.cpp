/*
 * Checks openPrinter against real files and shell commands, and the free-memory figure of
 * coreLeftFrom and coreLeft. The printer tests share a fixture that gives each test its own
 * temporary directory; they write through the returned file, close it, then read the result back
 * from disk. Closing comes before reading because close waits for a piped command to end. The
 * memory tests need no fixture, as their inputs are passed in as numbers and text.
 */
#include "host/printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "host/core_left.h"
#include "support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(base_.path().empty());
    dir_ = base_.path();
  }
  std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  testing_support::TempDir base_{"dravento-printer-"};
  std::string dir_;
};

TEST_F(PrinterTest, FileSettingAppends) {
  std::string path = dir_ + "/listing.prn";
  // The printer is opened afresh in each round, so the second text lands after the first only if
  // opening appends. Both texts are 5 bytes long.
  for (const char* text : {"one\r\n", "two\r\n"}) {
    auto printer = openPrinter(path);
    ASSERT_NE(printer, nullptr);
    ASSERT_TRUE(printer->writeBytes(text, 5));
    ASSERT_TRUE(printer->close());
  }
  EXPECT_EQ(contents(path), "one\r\ntwo\r\n");
  EXPECT_EQ(openPrinter(dir_ + "/no/such/dir/x.prn"), nullptr);
}

TEST_F(PrinterTest, APrinterFileThatIsALinkOrASecondNameIsRefused) {
  // The default file in the working directory and a file DRVOPRN names.
  std::string victim = dir_ + "/victim";
  std::ofstream(victim) << "victim";
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // The default printer file is a relative name, so the test moves into its own directory and goes
  // back at the end.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  struct Case {
    const char* what;
    std::optional<std::string> setting;
    std::string linkAt;
    std::string linkTo;
    bool hard = false;  // a second name of the file, not a symbolic link
  } cases[] = {
      {"DRAVENTO.PRN, a link to a file", std::nullopt, "DRAVENTO.PRN", victim},
      {"DRAVENTO.PRN, a dangling link", std::nullopt, "DRAVENTO.PRN", dir_ + "/made"},
      {"DRAVENTO.PRN, a second name of a file", std::nullopt, "DRAVENTO.PRN", victim, true},
      {"DRVOPRN naming a link to a file", dir_ + "/printer.out", dir_ + "/printer.out", victim},
      {"DRVOPRN naming a dangling link", dir_ + "/printer.out", dir_ + "/printer.out",
       dir_ + "/made"},
      {"DRVOPRN naming a second name of a file", dir_ + "/printer.out", dir_ + "/printer.out",
       victim, true},
  };
  for (const Case& c : cases) {
    if (c.hard) {
      fs::create_hard_link(c.linkTo, c.linkAt);
    } else {
      fs::create_symlink(c.linkTo, c.linkAt);
    }
    EXPECT_EQ(openPrinter(c.setting), nullptr) << c.what;
    // A refusal must also leave no trace: the linked file keeps its content, and a dangling link
    // does not bring its target into being.
    EXPECT_EQ(contents(victim), "victim") << c.what;
    EXPECT_FALSE(fs::exists(dir_ + "/made")) << c.what;
    // Removes the link or second name only; the victim stays for the next case.
    fs::remove(c.linkAt);
  }
  // Without the link the default file is made and appended to.
  auto printer = openPrinter(std::nullopt);
  ASSERT_NE(printer, nullptr);
  EXPECT_TRUE(printer->writeBytes("x", 1));
  EXPECT_TRUE(printer->close());
  EXPECT_EQ(contents(dir_ + "/DRAVENTO.PRN"), "x");
  ASSERT_EQ(chdir(here), 0);
}

TEST_F(PrinterTest, CommandGetsTheOutput) {
  std::string path = dir_ + "/piped";
  auto printer = openPrinter("|cat > '" + path + "'");
  ASSERT_NE(printer, nullptr);
  ASSERT_TRUE(printer->writeBytes("page\f", 5));
  ASSERT_TRUE(printer->close());
  EXPECT_EQ(contents(path), "page\f");
}

TEST_F(PrinterTest, FailingCommandIsReportedNotHung) {
  // A command that fails: its status shows at close.
  auto failing = openPrinter("|cat > /dev/null; exit 3");
  ASSERT_NE(failing, nullptr);
  // The shell ends with status 3, which close turns into false although no write failed.
  EXPECT_FALSE(failing->close());
  // A command that takes no input: writes fail once it has gone.
  auto start = std::chrono::steady_clock::now();
  auto gone = openPrinter("|exit 0");
  ASSERT_NE(gone, nullptr);
  // Eight blocks make 512 KiB, more than a pipe holds by default on Linux. The first may still fit
  // in the pipe before the shell exits, hence the loop until a write fails.
  std::string block(65536, 'x');
  bool allWritten = true;
  for (int i = 0; i < 8 && allWritten; ++i)
    allWritten = gone->writeBytes(block.data(), block.size());
  EXPECT_FALSE(allWritten);
  gone->close();
  // Ten seconds is well under the printer's patience of 30 seconds, so passing shows that the
  // closed pipe ended the writing, not a timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(openPrinter(std::string("|  ")), nullptr);
}

TEST(CoreLeft, SmallerOfLimitAndAvailableMemory) {
  const std::string meminfo = "MemTotal: 8000000 kB\nMemAvailable:    2000 kB\n";
  EXPECT_EQ(coreLeftFrom(0, 0, meminfo), 2000u * 1024);
  // The limit leaves 1,500,000 - 1,000,000 = 500,000 bytes, less than the 2,048,000 available. The
  // zero limit above counts as no limit.
  EXPECT_EQ(coreLeftFrom(1'500'000, 1'000'000, meminfo), 500'000u);
  // Use beyond the limit gives 0 instead of wrapping round to a huge unsigned number.
  EXPECT_EQ(coreLeftFrom(1'000'000, 2'000'000, meminfo), 0u);
  // About 102 billion bytes do not fit in 32 bits, so the result stops at the largest 32-bit
  // value.
  EXPECT_EQ(coreLeftFrom(0, 0, "MemAvailable: 99999999 kB\n"), 0xFFFFFFFFu);
  EXPECT_EQ(coreLeft(std::string("115500")), 115500u);
  EXPECT_EQ(coreLeft(std::string("99999999999")), 0xFFFFFFFFu);
  EXPECT_GT(coreLeft(std::nullopt), 0u);
}

}  // namespace
}  // namespace host
