/*
 * Checks how formatted output is divided between a sink's two paths, the program's own bytes and
 * data. One recording sink keeps the paths apart and notes every write; another takes everything
 * on one path. Each table case prints to both, so the pieces can be compared with the undivided
 * text. The remaining tests cover long data, failed writes, the unformatted calls and the rule
 * that an argument's type decides its path.
 */
#include "platform/output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/screen_code.h"

namespace platform {
namespace {

/// Records which path each write took: "P:" the program's, "D:" data.
class PathRecorder : public Output {
 public:
  // One entry for each call, so the tests see where the text was cut as well as which path it
  // took.
  std::vector<std::string> writes;
  bool writeBytes(const char* data, size_t n) override {
    writes.push_back("P:" + std::string(data, n));
    return true;
  }
  bool writeData(const char* data, size_t n) override {
    writes.push_back("D:" + std::string(data, n));
    return true;
  }
  // Makes vprintf collect the data pieces and write them separately; with false it would send the
  // whole text through writeBytes at once.
  bool keepsDataApart() const override { return true; }
};

/// A sink like a file: one path for everything.
class PlainRecorder : public Output {
 public:
  // Data lands here too, because the inherited writeData passes it on to writeBytes.
  std::string bytes;
  bool writeBytes(const char* data, size_t n) override {
    bytes.append(data, n);
    return true;
  }
};

using Writes = std::vector<std::string>;

TEST(OutputPrintf, ConversionTextIsDataAndTheProgramsOwnTextIsNot) {
  const ScreenCode colour("\x1b[0;1;37;40m");
  struct Case {
    const char* name;
    Writes expected;
    // A plain function pointer, which the lambdas convert to because they capture nothing; the
    // colour is therefore handed in as a parameter.
    int (*print)(Output&, const ScreenCode& colour);
  };
  const Case cases[] = {
      {"a name",
       {"P:File ", "D:A\x1b[2JB", "P: not found\n"},
       [](Output& o, const ScreenCode&) { return o.printf("File %s not found\n", "A\x1b[2JB"); }},
      {"a screen code and the erase constant",
       {"P:\x1b[24;1H\x1b[0;1;37;40mWrong disk, label is ", "D:X\n", "P:   Hit\x1b[K"},
       [](Output& o, const ScreenCode& c) {
         // Three arguments but only one piece of data: the colour joins the text around it in the
         // first write, and the erase code joins the blanks before it in the last.
         return o.printfCodes("\x1b[24;1H%sWrong disk, label is %s   Hit%s", c, "X\n", kEraseLine);
       }},
      {"the same text as a colour, given as data",
       {"D:\x1b[0;1;37;40m"},
       [](Output& o, const ScreenCode& c) { return o.printf("%s", c.c_str()); }},
      {"the bell and a typed character",
       {"P:\a", "D:\x01", "P:\n"},
       [](Output& o, const ScreenCode&) { return o.printfCodes("%c%c\n", kBell, 1); }},
      {"the bell's byte given as a character is data",
       {"D:\a", "P:\n"},
       [](Output& o, const ScreenCode&) { return o.printf("%c\n", 7); }},
      {"padding and a cut",
       {"P:[", "D:AB   ", "P:|", "D:abc", "P:]"},
       [](Output& o, const ScreenCode&) { return o.printf("[%-5s|%.3s]", "AB", "abcdef"); }},
      {"widths and precisions from arguments",
       {"P:<", "D:   xy", "P:>", "D:ab", "P:<", "D:whole", "P:>"},
       [](Output& o, const ScreenCode&) {
         // Padding belongs to the data, so width 5 turns xy into three blanks and xy, all on the
         // data path. A negative precision counts as none, which lets the last word through uncut.
         return o.printf("<%*s>%.*s<%.*s>", 5, "xy", 2, "abc", -1, "whole");
       }},
      {"numbers stay with the program's text",
       {"P:\x1b[12;14H 42 -7 ff 4000000000 3.50 100% 12345678901"},
       [](Output& o, const ScreenCode&) {
         // No conversion here takes text, so there is no data piece and everything leaves in a
         // single write, cursor sequence included.
         return o.printf("\x1b[%u;%uH%3d %ld %x %lu %.2f 100%% %lld", 12u, 14u, 42, -7L, 255u,
                         4000000000UL, 3.5, 12345678901LL);
       }},
      {"a left-aligned number",
       {"P:: 80      \x1b[8D"},
       [](Output& o, const ScreenCode&) { return o.printf(": %-8ld\x1b[8D", 80L); }},
  };
  for (const Case& c : cases) {
    PathRecorder apart;
    int n = c.print(apart, colour);
    EXPECT_EQ(apart.writes, c.expected) << c.name;
    // The bytes are the same as one printf makes, and so is the count.
    PlainRecorder plain;
    // The count covers both paths: the first case gives 5 + 6 + 11 = 22 bytes in either sink.
    EXPECT_EQ(c.print(plain, colour), n) << c.name;
    std::string joined;
    // Drops the two-character path mark. Equality with the plain text then shows that the division
    // loses, repeats and reorders nothing.
    for (const std::string& w : apart.writes) joined += w.substr(2);
    EXPECT_EQ(joined, plain.bytes) << c.name;
  }
}

TEST(OutputPrintf, LongDataAndFailures) {
  PathRecorder apart;
  std::string big(3000, 'x');
  // 3000 characters and the exclamation mark; the long argument must arrive as one write, not in
  // chunks.
  EXPECT_EQ(apart.printf("%s!", big.c_str()), 3001);
  EXPECT_EQ(apart.writes, (Writes{"D:" + big, "P:!"}));

  struct Failing : Output {
    bool failData = false;
    bool writeBytes(const char*, size_t) override { return !failData; }
    bool writeData(const char*, size_t) override { return !failData; }
    bool keepsDataApart() const override { return true; }
  } failing;
  failing.failData = true;
  EXPECT_EQ(failing.printf("a%sb", "c"), -1);
  EXPECT_EQ(failing.putData("x"), -1);
}

// The method called picks the path here, not the bytes: both texts are escape sequences, yet only
// the one given to putData is data.
TEST(OutputPrintf, PutDataTakesTheDataPath) {
  PathRecorder apart;
  apart.putData("\x1b[2J");
  apart.puts("\x1b[K");
  EXPECT_EQ(apart.writes, (Writes{"D:\x1b[2J", "P:\x1b[K"}));
}

// What makes a text the program's own is its type, not where it lies: the
// text of a code given as a const char* is data.
TEST(ScreenCode, OnlyTheTypeMakesATextTheProgramsOwn) {
  const ScreenCode leadIn("\f ");
  PathRecorder apart;
  apart.printfCodes("%s%s|%s", leadIn, leadIn.c_str(), kEraseLine);
  // The first two writes hold equal bytes on different paths. The bar and the erase code follow
  // the last data piece, so they go out together.
  EXPECT_EQ(apart.writes, (Writes{"P:\f ", "D:\f ", "P:|\x1b[K"}));
}

}  // namespace
}  // namespace platform
