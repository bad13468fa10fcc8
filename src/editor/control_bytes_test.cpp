// Control bytes in comments, categories and paths: the editor takes them as
// typed, shows each as its glyph while typing and after a reload, and the
// catalogue file keeps their bytes as W writes them and G reads them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "editor/comment_editor.h"
#include "support/catalogue_fixture.h"
#include "support/editor_test_fixture.h"

namespace {

using namespace editor_testing;
namespace keys = platform::keys;

const uint16_t kStore = keys::f(9), kReturn = keys::f(10);
// The glyphs of the control bytes used here, in UTF-8.
const std::string kSmile = "\xe2\x98\xba";      // 01h
const std::string kDarkSmile = "\xe2\x98\xbb";  // 02h
const std::string kLeftArrow = "\xe2\x86\x90";  // 1Bh
const std::string kBullet = "\xe2\x80\xa2";     // 07h
const std::string kNote = "\xe2\x99\xaa";       // 0Dh

/// Runs the editor over every file with the keys given.
std::string runEditor(EditorFixture& f, const std::vector<uint16_t>& keys) {
  f.os.type("0\r");
  for (uint16_t k : keys) f.os.key(k);
  editor::commentEditor(*f.p);
  EXPECT_EQ(f.os.keysLeft(), 0u);
  return f.editorScreen();
}

/// The bytes of the catalogue file W writes.
std::string writeCatalogue(EditorFixture& f) {
  return testing_support::writeToText(f.p->cat).bytes;
}

/// G of the catalogue file `bytes`.
void loadCatalogue(EditorFixture& f, const std::string& bytes) {
  platform::StringFile in(bytes);
  ASSERT_EQ(catalogue::readCatalogueFile(f.p->cat, in, catalogue::CatalogueLimits{1000, 100, 200})
                .outcome,
            catalogue::LoadOutcome::Loaded);
}

TEST(ControlBytes, TypedControlBytesShowAsGlyphsWhileTypingAndAfterAReload) {
  EditorFixture typing;
  typing.addFile(typing.addVolume("DISK1"), 0, "A", "TXT");
  // Ctrl-A, x, Ctrl-G; Enter; Ctrl-B in the category.
  std::string screen = runEditor(typing, {0x1E01, 'x', 0x2207, keys::kEnter, 0x3002, kStore});
  EXPECT_NE(screen.find(at(12, 14) + K + kSmile + "x" + kBullet + at(13, 14) + kDarkSmile),
            std::string::npos);
  EXPECT_EQ(typing.p->cat.text(typing.file(0).comment), "\x01x\x07");
  EXPECT_EQ(typing.p->cat.text(typing.file(0).category), "\x02");

  const std::string saved = writeCatalogue(typing);
  EXPECT_NE(saved.find("C\x01x\x07\nC\x02\n"), std::string::npos);

  EditorFixture reloaded;
  loadCatalogue(reloaded, saved);
  screen = runEditor(reloaded, {kReturn});
  EXPECT_NE(screen.find(at(9, 14) + pad(kSmile + "x" + kBullet, 64 + 4) + K + at(10, 14) +
                        pad(kDarkSmile, 64 + 2) + K),
            std::string::npos);
  EXPECT_EQ(writeCatalogue(reloaded), saved);
}

/// The keys that type `text`, one byte each (code page 437).
std::vector<uint16_t> typed(const std::string& text) {
  std::vector<uint16_t> keys;
  for (unsigned char c : text) keys.push_back(c);
  return keys;
}

// Comments and categories with bytes above 127 (Caf\xe9 \xfcber na\xefve, a
// comment that begins with \xc7, 80h, and one with \xe8, 8Ah) come back from
// W and G as they were typed, the whole catalogue with them, and G then W
// writes the same file.
TEST(ControlBytes, TypedEightBitTextsComeBackFromTheFileAsTyped) {
  const std::string cafe =
      "Caf\x82 \x81"
      "ber na\x8b"
      "ve";
  const std::string ecole =
      "\x80"
      "cole";
  const std::string tres = "tr\x8as bien";
  EditorFixture typing;
  const uint16_t v = typing.addVolume("DISK1");
  typing.addFile(v, 0, "A", "TXT");
  typing.addFile(v, 0, "B", "TXT");
  typing.addFile(v, 0, "C", "TXT");
  std::vector<uint16_t> keys = typed(cafe);
  keys.push_back(keys::kEnter);
  for (uint16_t k : typed("\x80"
                          "a va"))
    keys.push_back(k);
  keys.push_back(kStore);
  for (uint16_t k : typed(ecole)) keys.push_back(k);
  keys.push_back(kStore);
  for (uint16_t k : typed(tres)) keys.push_back(k);
  keys.push_back(kStore);
  runEditor(typing, keys);
  const std::string saved = writeCatalogue(typing);

  EditorFixture reloaded;
  loadCatalogue(reloaded, saved);
  ASSERT_EQ(reloaded.p->cat.fileCount(), 3);
  EXPECT_EQ(reloaded.p->cat.text(reloaded.file(0).comment), cafe);
  EXPECT_EQ(reloaded.p->cat.text(reloaded.file(0).category),
            "\x80"
            "a va");
  EXPECT_EQ(reloaded.p->cat.text(reloaded.file(1).comment), ecole);
  EXPECT_EQ(reloaded.p->cat.text(reloaded.file(2).comment), tres);
  EXPECT_EQ(writeCatalogue(reloaded), saved);
}

TEST(ControlBytes, EscapeSequencesInStoredTextsShowAsTextOnEveryRow) {
  EditorFixture f;
  uint16_t v = f.addVolume("D\x1b[2J");
  uint16_t dir = f.addDir(v, "\\\x1b[8m");
  f.addFile(v, dir, "N\x1b", "\r", "\x1b[?1049h", "\x1b]0;x\a");
  std::string screen = runEditor(f, {kReturn});
  EXPECT_NE(screen.find(at(3, 10) + "D" + kLeftArrow + "[2J" + std::string(6, ' ') + at(3, 36) +
                        "\\" + kLeftArrow + "[8m" + std::string(39, ' ') + at(4, 12) + "N" +
                        kLeftArrow + "." + kNote + std::string(10, ' ')),
            std::string::npos);
  EXPECT_NE(screen.find(at(9, 14) + kLeftArrow + "[?1049h" + std::string(56, ' ') + K + at(10, 14) +
                        kLeftArrow + "]0;x" + kBullet + std::string(58, ' ') + K),
            std::string::npos);
}

// A comment or category longer than the row (a hand-made or merged
// catalogue) shows what fits and erases the rest of its row, so nothing of
// it stays on the screen for the next file; a long path is cut to its place.
TEST(ControlBytes, LongStoredTextsShowWhatFitsAndClearTheRest) {
  EditorFixture f;
  uint16_t v = f.addVolume("DISK1");
  std::string longPath = "\\" + std::string(60, 'P');
  uint16_t dir = f.addDir(v, longPath.c_str());
  std::string comment(100, 'c'), category(67, 'k');
  f.addFile(v, dir, "A", "TXT", comment.c_str(), category.c_str());
  f.addFile(v, 0, "B", "TXT", "short", "cat");
  std::string screen = runEditor(f, {keys::f(7), kReturn});
  EXPECT_NE(screen.find(at(3, 36) + longPath.substr(0, 44) + at(4, 12)), std::string::npos);
  EXPECT_NE(
      screen.find(at(9, 14) + std::string(66, 'c') + K + at(10, 14) + std::string(66, 'k') + K),
      std::string::npos);
  EXPECT_NE(screen.find(at(9, 14) + pad("short", 64) + K + at(10, 14) + pad("cat", 64) + K),
            std::string::npos);
}

}  // namespace
