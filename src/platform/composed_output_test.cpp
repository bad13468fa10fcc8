/*
 * Checks that text composed in memory equals what snprintf gives, in bytes and in count, and that
 * it reaches a destination by the right path. The first test runs each format through `composed`
 * and `printed`, which put the same mark in front. The second replays composed text into recorders
 * that do or do not keep data apart and compares the writes in order.
 */
#include "platform/composed_output.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/screen_code.h"

namespace platform {
namespace {

/// Records which path each write took: "P:" the program's, "D:" data.
class PathRecorder : public Output {
 public:
  explicit PathRecorder(bool apart) : apart_(apart) {}
  std::vector<std::string> writes;
  bool fail = false;
  bool writeBytes(const char* data, size_t n) override {
    writes.push_back("P:" + std::string(data, n));
    return !fail;
  }
  bool writeData(const char* data, size_t n) override {
    writes.push_back("D:" + std::string(data, n));
    return !fail;
  }
  bool keepsDataApart() const override { return apart_; }

 private:
  bool apart_;
};

using Writes = std::vector<std::string>;

// The leading "<" makes the format append to text that is already there, so a format that
// overwrote it or included it in its count would be noticed.
std::string composed(const std::function<void(ComposedOutput&)>& write) {
  ComposedOutput out;
  out.puts("<");
  write(out);
  return std::string(out.text());
}

// The 32768 bytes must hold the widest case, 9999 characters here: for a longer one snprintf
// returns more than it stored, and the string would read past the buffer.
std::string printed(const std::function<int(char*, size_t)>& print) {
  std::vector<char> buffer(1 << 15);
  int n = print(buffer.data(), buffer.size());
  return "<" + std::string(buffer.data(), n > 0 ? static_cast<size_t>(n) : 0);
}

// Each format, formatted into the text and by snprintf, gives the same
// bytes and the same count.
TEST(ComposedOutput, FormatsAsPrintfDoes) {
  const std::string longText(300, 'x');
// `counted` leaves out the leading "<" that `theirs` includes, hence the + 1.
#define SAME(...)                                                                             \
  do {                                                                                        \
    int counted = -2;                                                                         \
    std::string ours = composed([&](ComposedOutput& o) { counted = o.format(__VA_ARGS__); }); \
    std::string theirs =                                                                      \
        printed([&](char* b, size_t n) { return std::snprintf(b, n, __VA_ARGS__); });         \
    EXPECT_EQ(ours, theirs) << #__VA_ARGS__;                                                  \
    EXPECT_EQ(counted + 1, static_cast<int>(theirs.size())) << #__VA_ARGS__;                  \
  } while (0)
  // The listings' own formats.
  SAME("%-9s%-3s", "README", "TXT");
  SAME("%-9s%-3s", "ABCDEFGH", "");
  SAME("%8ld", 0L);
  SAME("%8ld", 4294967295L);
  // The width is only a minimum: this value takes 12 characters in a field of 8 and is not cut.
  SAME("%8ld", -12345678901L);
  SAME("%8ld", LONG_MIN);
  SAME("  %2u/%2u/%2u", 1u, 6u, 87u);
  SAME("  %2u:%02u", 7u, 5u);
  SAME(":%02u", 0u);
  SAME(":%02u", 123u);
  SAME("  %-11s", "DISK 1     ");
  SAME(" %s", "\\UTIL\\ARC");
  SAME("[%s.ARC]", "PKARC");
  SAME("  %.*s", 5, "A comment that is cut");
  SAME("  %.*s", 0, "gone");
  SAME("  %.*s", -1, "whole, a negative precision is none");
  SAME("  (%.*s)", 40, "shorter than the precision");
  SAME("%s", "");
  SAME("%*s%s", 7, " ", "next column");
  SAME("%*s%s", -7, " ", "left, from a negative width");
  SAME("%*s%s", 0, " ", "narrow");
  SAME("\n");
  // Around them.
  SAME("%d|%i|%5d|%-5d|%05d|%0*d|%0*d", INT_MIN, INT_MAX, -42, -42, -42, 6, 7, -6, 7);
  SAME("%u|%lu|%10lu|%-3u|%3u", UINT_MAX, ULONG_MAX, 12UL, 123456u, 0u);
  SAME("%c|%3c|%-3c|%c", 'a', 'b', 'c', 255);
  // The zero byte counts as a character, so both strings are built from a length, not up to a
  // terminator.
  SAME("%c%c", 0, 'z');
  SAME("100%% %s %%", "sure");
  // The precision cuts before the width pads: %10.3s gives seven spaces and then abc.
  SAME("%.3s|%10.3s|%-10.3s|%.10s", "abcdef", "abcdef", "abcdef", "abc");
  SAME("%s", longText.c_str());
  SAME("%400s|%-400s", "padded", "padded");
  SAME("%.200s", longText.c_str());
  // The rest of printf, with the same result.
  SAME("%x %X %o %#x %+d % d", 255u, 255u, 8u, 255u, 5, 5);
  SAME("%5.2f %e %g", 3.14159, 1e10, 0.5);
  SAME("%lld %hd %zu %.3d", 1LL, static_cast<short>(-3), sizeof(int), 7);
  SAME("%9999s", "wide");
#undef SAME
}

TEST(ComposedOutput, KeepsDataApartForASinkThatShowsItsOwnWay) {
  ComposedOutput text(true);
  // Padding belongs to the data, so these two fields fill [0, 12) as one run; cat then lies at
  // [16, 19) and tail at [20, 24).
  text.format("%-9s%-3s", "NAME", "EXT");
  text.puts("*");
  text.format("  (%.*s)", 3, "category");
  text.putData("tail");

  PathRecorder screen(true);
  ASSERT_TRUE(text.writeTo(screen));
  EXPECT_EQ(screen.writes, (Writes{"D:NAME     EXT", "P:*  (", "D:cat", "P:)", "D:tail"}));
  EXPECT_EQ(text.text(), "NAME     EXT*  (cat)tail");

  // Any part of it, cut through its pieces.
  PathRecorder part(true);
  // Both ends fall inside a data run, so the runs are clipped: XT from 10 to 12, program text from
  // 12 to 16, c from 16 to 17.
  ASSERT_TRUE(text.writeTo(part, 10, 17));
  EXPECT_EQ(part.writes, (Writes{"D:XT", "P:*  (", "D:c"}));

  // A screen code passed to %s stays the program's own.
  ComposedOutput coded(true);
  coded.printfCodes("%s%s", ScreenCode("\x1b[1m"), "x");
  PathRecorder codes(true);
  coded.writeTo(codes);
  EXPECT_EQ(codes.writes, (Writes{"P:\x1b[1m", "D:x"}));

  // A file takes everything in one write; a failed write is reported.
  PathRecorder file(false);
  ASSERT_TRUE(text.writeTo(file));
  EXPECT_EQ(file.writes, (Writes{"P:NAME     EXT*  (cat)tail"}));
  file.fail = true;
  EXPECT_FALSE(text.writeTo(file));

  // Cleared for the next piece, the buffer is reused without its runs.
  text.clear(false);
  // clear(false) also ends the marking, so this data goes out as program text even to a recorder
  // that keeps data apart.
  text.format("%s", "again");
  PathRecorder after(true);
  text.writeTo(after);
  EXPECT_EQ(after.writes, (Writes{"P:again"}));
}

}  // namespace
}  // namespace platform
