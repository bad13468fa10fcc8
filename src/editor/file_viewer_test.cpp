/*
 * Runs the viewer and the key translation against a simulated machine with fake drives and queued
 * keys. Each viewer test fills a small catalogue, puts a file and perhaps a label on a drive,
 * queues the keys and then compares the screen output, in which window scrolls appear as bracketed
 * text. The keys left in the queue show how many the viewer took, so a wait too many or too few is
 * noticed as well.
 */
#include "editor/file_viewer.h"

#include <gtest/gtest.h>

#include "editor/editor_keys.h"
#include "support/editor_test_fixture.h"

namespace {

using namespace editor_testing;
namespace keys = platform::keys;

const std::string kPrompt = at(24, 21) + H + "PF10 to return, any other to continue" + N + K;
// A scroll by 0 lines clears the window; the coordinates count from 1, unlike the viewer's own
// constants.
const std::string kClear = "<scroll 15,1-23,80 by 0>";
const std::string kEndPrompt = at(24, 21) + H + "PF10 to return" + N + K;

// What one line of text produces: the window moves up by one, then the text goes on its bottom
// row.
std::string shownLine(const std::string& text) {
  return "<scroll 15,1-23,80 by 1>" + at(23, 1) + text;
}

/// A catalogue with one volume DISK1, \UTIL, and the file given.
struct ViewerFixture : EditorFixture {
  // Must stay ahead of util, whose initializer uses it.
  uint16_t volume = addVolume("DISK1");
  uint16_t util = addDir(volume, "\\UTIL");
};

TEST(FileViewer, PagesNineLinesAtATimeAndEndsOnF10Only) {
  ViewerFixture f;
  uint16_t i = f.addFile(f.volume, f.util, "TEN", "TXT");
  std::string content;
  for (int n = 1; n <= 10; ++n) content += "line " + std::to_string(n) + "\r\n";
  f.os.drive('A').addFile("\\UTIL\\TEN.TXT", content);
  f.os.drive('A').label = "DISK1      ";
  f.os.key(keys::kEnter).type("x").key(keys::f(9)).key(keys::f(10));
  editor::viewFile(*f.p, i);
  std::string expected = kPrompt + kClear;
  for (int n = 1; n <= 9; ++n) expected += shownLine("line " + std::to_string(n));
  expected += shownLine("line 10") + kEndPrompt;
  EXPECT_EQ(f.screen(), expected);
  EXPECT_EQ(f.os.keysLeft(), 0u);
}

TEST(FileViewer, F10AtAPageBreakReturnsAtOnce) {
  ViewerFixture f;
  uint16_t i = f.addFile(f.volume, 0, "NINE", "TXT");
  f.os.drive('A').addFile("\\NINE.TXT", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
  f.os.key(keys::f(10)).type("x");
  editor::viewFile(*f.p, i);
  std::string expected = kPrompt + kClear;
  for (int n = 1; n <= 9; ++n) expected += shownLine(std::to_string(n));
  EXPECT_EQ(f.screen(), expected);
  EXPECT_EQ(f.os.keysLeft(), 1u);
}

// Lines hold 79 characters and the byte after a full line is lost. With 79 characters and CR LF,
// the carriage return is already gone, so the lost byte is the line feed and no empty line
// follows. With 80, the 80th character is lost and the line feed left over makes an empty line.
TEST(FileViewer, LinesAreCutCleanedAndTheUnendedLastLineIsNotShown) {
  struct Case {
    const char* name;
    // Contents with zero bytes are given an explicit length or built by count, as a plain literal
    // would end at the first zero.
    std::string content;
    // Expected after bit 7 is cleared and control codes are replaced: C1h becomes 41h, an A, while
    // 81h becomes 01h, a dot.
    std::vector<std::string> shown;
  } cases[] = {
      {"empty file", "", {}},
      {"100 characters make 79 and 20, the 80th lost",
       std::string(79, 'a') + "X" + std::string(20, 'b') + "\n",
       {std::string(79, 'a'), std::string(20, 'b')}},
      {"tab is one blank, control characters dots",
       "a\tb\x01"
       "c\x7f"
       "d\n",
       {"a b.c.d"}},
      {"bit 7 is cleared", "\xC1\x81\n", {"A."}},
      {"carriage return dropped only at the end", "a\rb\r\n", {"a.b"}},
      {"79 characters and CR LF make one line",
       std::string(79, 'm') + "\r\nx\r\n",
       {std::string(79, 'm'), "x"}},
      {"80 characters and CR LF: the 80th lost, the empty rest follows",
       std::string(79, 'm') + "Y\r\nx\r\n",
       {std::string(79, 'm'), "", "x"}},
      {"last line without line feed", "one\ntwo", {"one"}},
      {"ctrl-z ends the text", "one\n\x1atwo\n", {"one"}},
      // A zero byte, or 80h (zero once bit 7 is cleared), is a control code
      // like the others: the rest of the line still shows.
      {"zero byte", std::string("ab\0cd\n", 6), {"ab.cd"}},
      {"80h",
       "ab\x80"
       "cd\n",
       {"ab.cd"}},
      {"zero bytes at both ends", std::string("\0mid\0\n", 6), {".mid."}},
      {"a line of zero bytes", std::string(3, '\0') + "\n", {"..."}},
      {"zero byte before the carriage return", std::string("a\0\r\n", 4), {"a."}},
      {"zero byte as the 79th character",
       std::string(78, 'z') + std::string(1, '\0') + "\n",
       {std::string(78, 'z') + "."}},
      {"every control code is a dot", std::string("\x01\x1b[2J\x7f\x9b\x0b\x0c\n"), {"..[2J...."}},
  };
  for (const Case& c : cases) {
    ViewerFixture f;
    uint16_t i = f.addFile(f.volume, 0, "T", "TXT");
    f.os.drive('A').addFile("\\T.TXT", c.content);
    // No case fills the nine lines, so there is no pause: Enter is ignored at the closing prompt
    // and F10 ends the view.
    f.os.key(keys::kEnter).key(keys::f(10));
    editor::viewFile(*f.p, i);
    std::string expected = kPrompt + kClear;
    for (const std::string& line : c.shown) expected += shownLine(line);
    expected += kEndPrompt;
    EXPECT_EQ(f.screen(), expected) << c.name;
    EXPECT_EQ(f.os.keysLeft(), 0u) << c.name;
  }
}

// Each refusal must write its message alone, without the paging prompt or a window clear, and take
// exactly one key.
TEST(FileViewer, RefusalsWaitForOneKey) {
  struct Case {
    const char* name;
    const char* label;  // of the disk in drive A; nullptr for none
    bool member;
    // The wrong-disk text shows the label with its padding: six blanks after OTHER, then the three
    // of the message.
    std::string message;
  } cases[] = {
      {"archive member", "DISK1      ", true,
       at(24, 1) + H + "Sorry, viewing member of .ARC file not implemented.  Hit any key.." + N +
           K},
      {"wrong disk", "OTHER      ", false,
       at(24, 1) + H + "Wrong disk, label is OTHER         Hit any key.." + N + K},
      {"right disk, file missing", "DISK1      ", false,
       at(24, 1) + H + "File A:\\UTIL\\NOEXT. not found, hit any key.." + N + K},
      {"unlabelled disk is not checked", nullptr, false,
       at(24, 1) + H + "File A:\\UTIL\\NOEXT. not found, hit any key.." + N + K},
  };
  for (const Case& c : cases) {
    ViewerFixture f;
    uint16_t arc = f.addFile(f.volume, f.util, "PACK", "ARC");
    // A member carries the ARC_MEMBER flag in its volume and its archive's file index in place of
    // a directory.
    uint16_t i = c.member ? f.addFile(f.volume | catalogue::ARC_MEMBER, arc, "NOEXT", "")
                          : f.addFile(f.volume, f.util, "NOEXT", "");
    // Without a label the viewer cannot tell the disks apart and goes on to the missing file.
    if (c.label) f.os.drive('A').label = c.label;
    // An extended key is taken whole: its scan code must not stay behind.
    f.os.key(keys::f(1)).type("q");
    editor::viewFile(*f.p, i);
    EXPECT_EQ(f.screen(), c.message) << c.name;
    // F1 arrives as 0 and a scan code. Reading q next proves that both were taken and nothing
    // more.
    EXPECT_EQ(f.os.readKeyNoEcho(), 'q') << c.name;
  }
}

TEST(FileViewer, AFileWithoutAnExtensionOpensByItsNameWithTheTrailingDot) {
  ViewerFixture f;
  uint16_t i = f.addFile(f.volume, f.util, "NOEXT", "");
  // Stored without the dot, though the viewer asks for NOEXT. with one; the open must treat both
  // as the same name, as DOS does.
  f.os.drive('A').addFile("\\UTIL\\NOEXT", "no extension\n");
  f.os.key(keys::f(10));
  editor::viewFile(*f.p, i);
  EXPECT_EQ(f.screen(), kPrompt + kClear + shownLine("no extension") + kEndPrompt);
}

TEST(FileViewer, PathComesFromTheFirstIndexingDrive) {
  ViewerFixture f;
  f.p->cfg.indexRoot[0] = {'B', ':', '\\', 0};
  // Both settings must name drive B: the label is looked up through indexPattern, the file through
  // indexRoot.
  f.p->cfg.indexPattern[0] = {'B', ':', '\\', '*', '.', '*', 0};
  uint16_t root = f.addFile(f.volume, 0, "READ", "ME");
  uint16_t deep = f.addFile(f.volume, f.addDir(f.volume, "\\UTIL\\SUB"), "X", "COM");
  EXPECT_EQ(editor::viewerPath(*f.p, root), "B:\\READ.ME");
  EXPECT_EQ(editor::viewerPath(*f.p, deep), "B:\\UTIL\\SUB\\X.COM");

  f.os.drive('B').addFile("\\READ.ME", "hi\n");
  // Drive A holds the right label, so a check that looked there by mistake would let the file
  // through.
  f.os.drive('B').label = "OTHER      ";
  f.os.drive('A').label = "DISK1      ";
  f.os.type("x");
  editor::viewFile(*f.p, root);
  EXPECT_NE(f.screen().find("Wrong disk, label is OTHER      "), std::string::npos);
  f.os.drive('B').label = "DISK1      ";
  f.os.key(keys::f(10));
  editor::viewFile(*f.p, root);
  // An exact match although an earlier message was written: screen() must return only the output
  // since its last call.
  EXPECT_EQ(f.screen(), kPrompt + kClear + shownLine("hi") + kEndPrompt);
}

// F6 in the IBM layout has scan code 40h, which is entry 4 of the table and gives F8. The last
// case, 3B41h, lies above F1 in value, but its scan code has no entry, so it stays unchanged.
TEST(EditorKeys, IbmLayoutMapsOntoTheEditorsKeys) {
  struct Case {
    uint16_t pressed;
    uint16_t ibm;
    uint16_t other;
  } cases[] = {
      {keys::f(1), keys::f(1), keys::f(1)},    {keys::f(2), keys::f(6), keys::f(2)},
      {keys::f(3), keys::f(2), keys::f(3)},    {keys::f(4), keys::f(7), keys::f(4)},
      {keys::f(5), keys::f(3), keys::f(5)},    {keys::f(6), keys::f(8), keys::f(6)},
      {keys::f(7), keys::f(4), keys::f(7)},    {keys::f(8), keys::f(9), keys::f(8)},
      {keys::f(9), keys::f(5), keys::f(9)},    {keys::f(10), keys::f(10), keys::f(10)},
      {keys::kHome, keys::kHome, keys::kHome}, {0x3B41, 0x3B41, 0x3B41},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    // Queued twice, one press for each of the two layouts read below.
    f.os.key(c.pressed).key(c.pressed);
    f.p->cfg.ibmPfLayout = 1;
    EXPECT_EQ(editor::readEditorKey(*f.p), c.ibm) << std::hex << c.pressed;
    f.p->cfg.ibmPfLayout = 0;
    EXPECT_EQ(editor::readEditorKey(*f.p), c.other) << std::hex << c.pressed;
  }
}

}  // namespace
