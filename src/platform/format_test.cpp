#include "platform/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen_code.h"

namespace platform {
namespace {

/// What formatAppend makes of a format, after a prefix already in the text.
std::string ours(const char* format, ...) {
  std::string out = "<";
  va_list args;
  va_start(args, format);
  const int n = formatAppend(out, format, args);
  va_end(args);
  EXPECT_EQ(n, static_cast<int>(out.size()) - 1) << format;
  return out.substr(1);
}

std::string libc(const char* format, ...) {
  std::vector<char> out(1 << 16);
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(out.data(), out.size(), format, args);
  va_end(args);
  return std::string(out.data(), static_cast<size_t>(n));
}

// Every field form of the integer and text conversions, against the C
// library, for values at the edges of each type.
TEST(Format, AgreesWithTheCLibraryOnEveryFieldForm) {
  const std::vector<std::string> flags = {"", "-", "0", "+", " ", "#", "-0", "+0", "- ", "#0-"};
  const std::vector<std::string> widths = {"", "1", "2", "3", "8", "11", "24"};
  const std::vector<std::string> precisions = {"", ".", ".0", ".2", ".5", ".30"};
  const std::vector<const char*> texts = {"", "A", "README", "a longer text of some length"};
  const std::vector<int> ints = {0, 1, -1, 7, 42, -42, 12345, INT_MAX, INT_MIN, 65535, -32768};
  const std::vector<long long> longs = {0, -1, 4294967295LL, LLONG_MAX, LLONG_MIN, 12345678};
  int compared = 0;
  for (const auto& flag : flags) {
    for (const auto& width : widths) {
      for (const auto& precision : precisions) {
        const std::string field = "%" + flag + width + precision;
        const bool plainFlags = flag.find_first_of("0+ #") == std::string::npos;
        for (const char* t : texts) {
          if (!plainFlags) continue;  // flags C leaves undefined for texts
          const std::string f = "<" + field + "s>";
          EXPECT_EQ(ours(f.c_str(), t), libc(f.c_str(), t)) << f << " " << t;
          ++compared;
        }
        for (int v : ints) {
          for (const char* conversion : {"d", "i", "u", "o", "x", "X", "hd", "hhu", "hx"}) {
            const std::string f = "<" + field + conversion + ">";
            EXPECT_EQ(ours(f.c_str(), v), libc(f.c_str(), v)) << f << " " << v;
            ++compared;
          }
          if (plainFlags && precision.empty() && v > 0 && v < 256) {
            const std::string f = "<" + field + "c>";
            EXPECT_EQ(ours(f.c_str(), v), libc(f.c_str(), v)) << f << " " << v;
          }
        }
        for (long long v : longs) {
          for (const char* conversion : {"lld", "lli", "llu", "llx"}) {
            const std::string f = "<" + field + conversion + ">";
            EXPECT_EQ(ours(f.c_str(), v), libc(f.c_str(), v)) << f << " " << v;
            ++compared;
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 20000);
}

TEST(Format, StarsLengthsAndTheRestAgreeWithTheCLibrary) {
  for (auto [width, precision] : std::vector<std::pair<int, int>>{
           {0, 0}, {5, 2}, {-5, 2}, {12, -1}, {-12, 40}, {3, 100}, {0, -7}}) {
    EXPECT_EQ(ours("[%*.*s]", width, precision, "comment"),
              libc("[%*.*s]", width, precision, "comment"));
    EXPECT_EQ(ours("[%-*s|%*d|%0*d]", width, "x", width, -9, width, 9),
              libc("[%-*s|%*d|%0*d]", width, "x", width, -9, width, 9));
  }
  EXPECT_EQ(ours("%ld %lu %zu %jd %td", -5L, 5UL, sizeof(int), INTMAX_MIN, ptrdiff_t{-3}),
            libc("%ld %lu %zu %jd %td", -5L, 5UL, sizeof(int), INTMAX_MIN, ptrdiff_t{-3}));
  EXPECT_EQ(ours("%5.2f|%e|%g|%-10.3G|%a|%Lf", 3.14159, 1e10, 0.5, 1e-9, 1.0, 2.5L),
            libc("%5.2f|%e|%g|%-10.3G|%a|%Lf", 3.14159, 1e10, 0.5, 1e-9, 1.0, 2.5L));
  int dummy = 0;
  EXPECT_EQ(ours("%p", static_cast<void*>(&dummy)), libc("%p", static_cast<void*>(&dummy)));
  EXPECT_EQ(ours("%s|%.3s|%10s", static_cast<const char*>(nullptr),
                 static_cast<const char*>(nullptr), static_cast<const char*>(nullptr)),
            "(null)||    (null)");
  EXPECT_EQ(ours("100%% %c%c", 0, 'z'), std::string("100% \0z", 7));
  int count = -1;
  EXPECT_EQ(ours("abc%n|", &count), "abc|");
  EXPECT_EQ(count, 3);
  const std::string wide(5000, 'w');
  EXPECT_EQ(ours("%s%9999s", wide.c_str(), "x"), libc("%s%9999s", wide.c_str(), "x"));
}

/// What formatAppend answers for a format, and that the text is left as it was.
int answer(const char* format, ...) {
  std::string out = "kept";
  va_list args;
  va_start(args, format);
  const int n = formatAppend(out, format, args);
  va_end(args);
  EXPECT_EQ(out, "kept") << format;
  return n;
}

TEST(Format, WideTextsAndFieldsTooWideToCountAreRefused) {
  for (const char* f : {"%ls", "a%lc", "%99999999d", "%.99999999s"}) {
    EXPECT_EQ(answer(f, 1), -1) << f;
  }
}

/// Records the data a format marked.
struct Marks : DataMarker {
  std::vector<std::pair<size_t, size_t>> runs;
  void markData(size_t start, size_t end) override { runs.push_back({start, end}); }
};

/// The formatted text; the arguments `codes` marks are screen codes.
std::string marked(Marks& marks, CodeArguments codes, const char* format, ...) {
  std::string out;
  va_list args;
  va_start(args, format);
  formatAppend(out, format, args, &marks, codes);
  va_end(args);
  return out;
}

// The text of every %s and the character of every %c, padding and all, are
// data; the format's text, the numbers and the screen codes (to a %s, and
// to a %c their first byte) are the program's own. The places of the codes
// count the arguments of * widths too.
TEST(Format, DataIsMarkedAsItIsAppended) {
  Marks m;
  EXPECT_EQ(marked(m, 0b100001, "%s[%-4s]%c%d%c%s", "\x1b[1m", "ab", 'x', 42, 7, "\x1b[K"),
            "\x1b[1m[ab  ]x42\a\x1b[K");
  EXPECT_EQ(m.runs, (std::vector<std::pair<size_t, size_t>>{{5, 9}, {10, 11}, {13, 14}}));
  Marks coded;
  EXPECT_EQ(marked(coded, 0b11000, "%*s|%.*s%c", 3, "a", 1, "bc", "\a"), "  a|b\a");
  EXPECT_EQ(coded.runs, (std::vector<std::pair<size_t, size_t>>{{0, 3}}));
  Marks empty;
  marked(empty, 0, "%s%.0s", "", "gone");
  EXPECT_TRUE(empty.runs.empty());
}

}  // namespace
}  // namespace platform
