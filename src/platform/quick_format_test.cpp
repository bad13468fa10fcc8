/*
 * Holds quickFormat against vsnprintf: quick() and libc() take the same format and arguments, and
 * their texts must be equal. A refusal, which quickFormat reports as -1, becomes the marker
 * "<vsnprintf>", so one string comparison covers both outcomes. A grid of flags, widths and values
 * comes first, then star arguments, fixed expected texts, refused formats and buffers that are too
 * small.
 */
#include "platform/quick_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {
namespace {

/// What quickFormat makes of a format, or "<vsnprintf>" when it leaves it.
std::string quick(size_t size, const char* format, ...) {
  // The one byte beyond `size` is a guard: it must still be '#' afterwards, or quickFormat wrote
  // past its room. It also keeps the vector from being empty when `size` is 0.
  std::vector<char> out(size + 1, '#');
  va_list args;
  va_start(args, format);
  int n = quickFormat(out.data(), size, format, args);
  va_end(args);
  if (n < 0) return "<vsnprintf>";
  EXPECT_EQ(out[static_cast<size_t>(n)], '\0') << format;
  EXPECT_EQ(out[size], '#') << format << ": written beyond the room";
  return std::string(out.data(), static_cast<size_t>(n));
}

// The result must fit in 1024 bytes: vsnprintf returns the full length even when it cuts the text,
// and the string would then be read past the buffer.
std::string libc(const char* format, ...) {
  char out[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(out, sizeof out, format, args);
  va_end(args);
  return std::string(out, static_cast<size_t>(n));
}

// Every field form quickFormat takes, against the C library, for values at
// the edges of each type.
TEST(QuickFormat, AgreesWithTheCLibraryOnEveryFormItTakes) {
  const std::vector<std::string> flags = {"", "-", "0", "-0", "0-"};
  // Numbers without zero fill use a fixed 16-byte move up to that width, so 20 takes the general
  // path.
  const std::vector<std::string> widths = {"", "1", "2", "3", "8", "11", "20"};
  const std::vector<std::string> precisions = {"", ".0", ".2", ".5", ".40"};
  const std::vector<const char*> texts = {"", "A", "README", "a longer text of some length"};
  const std::vector<int> ints = {0,     1,       -1,      7,     42,     -42,
                                 12345, INT_MAX, INT_MIN, 65535, -32768, 40000};
  // 4294967295 is the largest magnitude that goes through the two-digits-a-step routine; LONG_MAX
  // and LONG_MIN need the one-digit loop.
  const std::vector<long> longs = {0L, -1L, 4294967295L, LONG_MAX, LONG_MIN, 12345678L};
  int taken = 0;
  for (const auto& flag : flags) {
    for (const auto& width : widths) {
      for (const auto& precision : precisions) {
        const std::string field = "%" + flag + width + precision;
        for (const char* t : texts) {
          std::string f = "<" + field + "s>";
          std::string q = quick(512, f.c_str(), t);
          // quickFormat refuses a 0 flag on %s even beside "-", so those three flag strings must
          // give the marker.
          if (flag.find('0') == std::string::npos) {
            EXPECT_EQ(q, libc(f.c_str(), t)) << f << " " << t;
            ++taken;
          } else {
            EXPECT_EQ(q, "<vsnprintf>") << f;
          }
        }
        // Only %s takes a precision, so numbers and characters run once for each flag and width.
        if (!precision.empty()) continue;
        for (int v : ints) {
          // The h forms narrow the int first: 40000 prints as -25536 with hd, and -1 as 65535 with
          // hu.
          for (const char* conversion : {"d", "i", "u", "hd", "hu"}) {
            std::string f = "<" + field + conversion + ">";
            EXPECT_EQ(quick(512, f.c_str(), v), libc(f.c_str(), v)) << f << " " << v;
            ++taken;
          }
          if (flag.find('0') == std::string::npos && v > 0 && v < 256) {
            std::string f = "<" + field + "c>";
            EXPECT_EQ(quick(512, f.c_str(), v), libc(f.c_str(), v)) << f << " " << v;
          }
        }
        for (long v : longs) {
          for (const char* conversion : {"ld", "li", "lu"}) {
            std::string f = "<" + field + conversion + ">";
            EXPECT_EQ(quick(512, f.c_str(), v), libc(f.c_str(), v)) << f << " " << v;
            ++taken;
          }
        }
      }
    }
  }
  // Guards against a grid that shrinks unnoticed: 280 texts, 2100 ints and 630 longs make 3010.
  // The %c cases are not counted.
  EXPECT_GT(taken, 3000);
}

TEST(QuickFormat, StarsTakeWidthAndPrecisionFromTheArguments) {
  struct Case {
    int width;
    int precision;
  };
  // A negative width means left-aligned, so {-5, 2} gives "co" and three blanks; a negative
  // precision counts as none, so {12, -1} gives five blanks and the whole word.
  for (Case c :
       std::vector<Case>{{0, 0}, {5, 2}, {-5, 2}, {12, -1}, {-12, 40}, {3, 100}, {0, -7}}) {
    EXPECT_EQ(quick(512, "[%*.*s]", c.width, c.precision, "comment"),
              libc("[%*.*s]", c.width, c.precision, "comment"))
        << c.width << " " << c.precision;
    EXPECT_EQ(quick(512, "[%-*s|%*d]", c.width, "x", c.width, -9),
              libc("[%-*s|%*d]", c.width, "x", c.width, -9));
  }
}

TEST(QuickFormat, TheListingsFormatsAreTakenWhole) {
  EXPECT_EQ(quick(512, "%-9s%-3s", "README", "TXT"), "README   TXT");
  EXPECT_EQ(quick(512, "%8ld", 40960L), "   40960");
  EXPECT_EQ(quick(512, "  %2u/%2u/%2u", 1u, 5u, 87u), "   1/ 5/87");
  EXPECT_EQ(quick(512, "  %2u:%02u", 8u, 0u), "   8:00");
  EXPECT_EQ(quick(512, ":%02u", 58u), ":58");
  EXPECT_EQ(quick(512, "  %-11s", "UTILITIES  "), "  UTILITIES  ");
  EXPECT_EQ(quick(512, "[%s.ARC]", "TOOLS"), "[TOOLS.ARC]");
  EXPECT_EQ(quick(512, "  (%.*s)", 4, "Utilities"), "  (Util)");
  EXPECT_EQ(quick(512, "%c\n%s is not a DRAVENTO database!\n", 7, "X.DIR"),
            "\a\nX.DIR is not a DRAVENTO database!\n");
  EXPECT_EQ(quick(512, "100%% done"), "100% done");
}

TEST(QuickFormat, LeavesEverythingElseToTheCLibrary) {
  // Each of these is refused before an argument is fetched, so the ints passed below need not
  // match the conversions. "%5%" fails because only a % directly after the first is an escape.
  for (const char* f : {"%x", "%5.2f", "%p", "%lld", "%zu", "%+d", "% d", "%#o", "%ls", "%lc",
                        "%hhd", "%.3d", "%5%", "%n", "abc%", "%-", "%9999999d", "%08s", "%.2c"}) {
    EXPECT_EQ(quick(512, f, 1, 2, 3), "<vsnprintf>") << f;
  }
  EXPECT_EQ(quick(512, "%s", static_cast<const char*>(nullptr)), "<vsnprintf>");
}

TEST(QuickFormat, ATextThatDoesNotFitIsLeftToTheCLibrary) {
  // Five characters and the terminator need exactly 6 bytes; with 5 the text is refused rather
  // than cut.
  EXPECT_EQ(quick(6, "%s", "12345"), "12345");
  EXPECT_EQ(quick(5, "%s", "12345"), "<vsnprintf>");
  EXPECT_EQ(quick(5, "%8d", 1), "<vsnprintf>");
  EXPECT_EQ(quick(5, "%-8d", 1), "<vsnprintf>");
  EXPECT_EQ(quick(5, "abcdef"), "<vsnprintf>");
  EXPECT_EQ(quick(3, "%c%c%c", 'a', 'b', 'c'), "<vsnprintf>");
  // One byte holds just the terminator, enough for an empty text; with none even that has no
  // place.
  EXPECT_EQ(quick(1, ""), "");
  EXPECT_EQ(quick(0, ""), "<vsnprintf>");
}

}  // namespace
}  // namespace platform
