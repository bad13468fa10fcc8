/*
 * Exercises printer output against real files and shell commands, then checks the free-memory
 * arithmetic. Each printer test works in its own temporary directory and closes the printer before
 * reading back what arrived. The memory checks mostly feed in fixed numbers and text, so the
 * expected answers can be worked out by hand.
 */
#include "platform/posix/printer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/posix/core_left.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/dravento-printer-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_;
};

TEST_F(PrinterTest, FileSettingAppends) {
  std::string path = dir_ + "/listing.prn";
  // Each round opens the same path afresh; an open that truncated would leave only the second
  // line.
  for (const char* text : {"one\r\n", "two\r\n"}) {
    auto printer = openPrinter(path);
    ASSERT_NE(printer, nullptr);
    ASSERT_TRUE(printer->writeBytes(text, 5));
    ASSERT_TRUE(printer->close());
  }
  EXPECT_EQ(contents(path), "one\r\ntwo\r\n");
  EXPECT_EQ(openPrinter(dir_ + "/no/such/dir/x.prn"), nullptr);
}

TEST_F(PrinterTest, CommandGetsTheOutput) {
  std::string path = dir_ + "/piped";
  auto printer = openPrinter("|cat > '" + path + "'");
  ASSERT_NE(printer, nullptr);
  ASSERT_TRUE(printer->writeBytes("page\f", 5));
  ASSERT_TRUE(printer->close());
  // Reading at once relies on close having waited for cat to finish.
  EXPECT_EQ(contents(path), "page\f");
}

TEST_F(PrinterTest, FailingCommandIsReportedNotHung) {
  // A command that fails: its status shows at close.
  auto failing = openPrinter("|cat > /dev/null; exit 3");
  ASSERT_NE(failing, nullptr);
  EXPECT_FALSE(failing->close());
  // A command that takes no input: writes fail once it has gone.
  auto start = std::chrono::steady_clock::now();
  auto gone = openPrinter("|exit 0");
  ASSERT_NE(gone, nullptr);
  // Up to eight blocks, 512 KiB in all, overfill a default pipe, so the writes cannot all
  // disappear into its buffer.
  std::string block(65536, 'x');
  bool allWritten = true;
  for (int i = 0; i < 8 && allWritten; ++i) allWritten = gone->writeBytes(block.data(), block.size());
  EXPECT_FALSE(allWritten);
  gone->close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(openPrinter(std::string("|  ")), nullptr);
}

TEST(CoreLeft, SmallerOfLimitAndAvailableMemory) {
  const std::string meminfo = "MemTotal: 8000000 kB\nMemAvailable:    2000 kB\n";
  EXPECT_EQ(coreLeftFrom(0, 0, meminfo), 2000u * 1024);
  // The limit leaves 500,000 bytes, less than the 2,048,000 available; usage beyond the limit
  // gives 0, not a wrapped difference.
  EXPECT_EQ(coreLeftFrom(1'500'000, 1'000'000, meminfo), 500'000u);
  EXPECT_EQ(coreLeftFrom(1'000'000, 2'000'000, meminfo), 0u);
  EXPECT_EQ(coreLeftFrom(0, 0, "MemAvailable: 99999999 kB\n"), 0xFFFFFFFFu);
  EXPECT_EQ(coreLeft(std::string("115500")), 115500u);
  EXPECT_EQ(coreLeft(std::string("99999999999")), 0xFFFFFFFFu);
  EXPECT_GT(coreLeft(std::nullopt), 0u);
}

}  // namespace
}  // namespace platform
