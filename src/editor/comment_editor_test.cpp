/*
 * Drives the comment editor from scripted keystrokes and compares the exact bytes it writes, and
 * the comments and categories it leaves in the catalogue, with expected values. A test fills a
 * fixture with volumes and files, queues the answers to the selection questions and then the
 * editing keys, and calls the editor, which runs until a key or the end of the list stops it.
 * Expected screens are put together from shared string constants in the order the editor writes
 * them, so a change in drawing order fails as surely as a change in wording. The table tests build
 * a new fixture for each case, so no stored text, copy buffer or insert mode carries over.
 */
#include "editor/comment_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <vector>

#include "editor/field_actions.h"
#include "support/editor_test_fixture.h"

namespace {

using namespace editor_testing;
namespace keys = platform::keys;

// Fixed labels, written before the help. Its length also serves as the offset at which the help
// text starts, so a test can check the help without matching what follows.
const std::string kStatic =
    "\x1b[H\x1b[2J\x1b[1;15HAdd comments menu\n"
    "\nDisk id:             Subdirectory:\nFile name:\n"
    "\nCopy buffer:\n\n\nCurrent file:\n\n\nNew comment:\n   category:";

// Closing rows of both help layouts. The last row is erased without a newline, which leaves the
// cursor on row 24 and keeps the status line on row 25 from scrolling.
const std::string kEditKeyHelp =
    "ENTER - comment/category toggle         INSERT - insert/overtype toggle\x1b[K\n"
    "BS - delete character left              DEL - delete character at cursor\x1b[K\n"
    "\x1b[K";

// Starts at row 15 and clears two rows, so the PF lines fill rows 17 to 21 and the editing keys
// rows 22 and 23. Every row ends with an erase to the end of the line because the same bytes are
// written again over a viewed file, whose longer lines would otherwise show through.
const std::string kIbmHelp =
    N + "\x1b[15;1H\x1b[K\n\x1b[K\n" +
    "PF1 - copy comment                      PF2 - delete comment\x1b[K\n"
    "PF3 - copy category                     PF4 - delete category\x1b[K\n"
    "PF5 - copy both                         PF6 - change search direction\x1b[K\n"
    "PF7 - skip to next                      PF8 - view file\x1b[K\n"
    "PF9 - add comment and advance           PF10 - return to main menu\x1b[K\n" +
    kEditKeyHelp;

// Expected when ibmPfLayout is 0. The numbers run down the columns instead of across, so store and
// advance is F5 here and F9 in the other layout; both take the same rows.
const std::string kOtherHelp =
    N + "\x1b[15;1H\x1b[K\n\x1b[K\n" +
    "PF1 - copy comment                      PF6 - delete comment\x1b[K\n"
    "PF2 - copy category                     PF7 - delete category\x1b[K\n"
    "PF3 - copy both                         PF8 - change search direction\x1b[K\n"
    "PF4 - skip to next                      PF9 - view file\x1b[K\n"
    "PF5 - add comment and advance           PF10 - return to main menu\x1b[K\n" +
    kEditKeyHelp;

// Row 25 as a new editor shows it: the insert state at column 68, then the search direction at
// column 45. It is written after the help, and again after a new file spec is accepted.
const std::string kStartStatus = at(25, 68) + S + " INSERT OFF " + N + at(1, 1) + S + at(25, 45) +
                                 " Searching  forward " + at(1, 1) + N;
// Last bytes of a run that drew the editor, whether it ended by F10, by the end of the list or for
// lack of memory. Tests therefore compare it as a suffix or cut it off.
const std::string kEnding = N + at(25, 45) + K + "\n";
// Expected when the search runs off either end of the list. It includes kEnding, so one suffix
// comparison covers the message and the exit.
const std::string kNoMore =
    at(24, 1) + H + "No more files match specification, returning to main menu\n" + kEnding;

// IBM layout (the default): F2 delete comment, F4 delete category, F5 copy
// both, F6 direction, F7 skip, F8 view, F9 store and advance.
const uint16_t kCopyComment = keys::f(1), kDeleteComment = keys::f(2), kCopyCategory = keys::f(3),
               kDeleteCategory = keys::f(4), kCopyBoth = keys::f(5), kDirection = keys::f(6),
               kSkip = keys::f(7), kView = keys::f(8), kStore = keys::f(9), kReturn = keys::f(10);

/// The names of the files in the order the editor showed them.
std::vector<std::string> namesShown(const std::string& screen) {
  std::vector<std::string> names;
  // Row 4, column 12 is where a file's name goes, so each match is one file being shown. The class
  // takes capitals, digits and one dot and stops at the padding: "A.TXT" followed by blanks gives
  // "A.TXT". A test file with other characters in its name would be missed or cut short.
  std::regex shown("\x1b\\[4;12H([A-Z0-9]*\\.[A-Z0-9]*)");
  for (std::sregex_iterator it(screen.begin(), screen.end(), shown), end; it != end; ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

/// Runs the editor with selection "all files" and the given keys.
std::string runEditor(EditorFixture& f, const std::vector<uint16_t>& keys,
                      const std::string& selection = "0\r") {
  // The selection questions read from the same key queue as the editor, so their answers have to
  // be queued first.
  f.os.type(selection);
  for (uint16_t k : keys) f.os.key(k);
  editor::commentEditor(*f.p);
  // A key left over means that the editor ended earlier than the test's script assumes.
  EXPECT_EQ(f.os.keysLeft(), 0u);
  return f.editorScreen();
}

/// What the editor writes between showing its first file and F10.
std::string keyEffects(EditorFixture& f, const std::vector<uint16_t>& keys) {
  std::vector<uint16_t> all = keys;
  // Callers leave out the F10 that ends the editor. An F10 in their own list must be used up
  // elsewhere, as in the view test, where it leaves the viewer.
  all.push_back(kReturn);
  std::string screen = runEditor(f, all);
  // Clearing the comment field is the last step of showing a file, so the first match marks the
  // end of the opening screen. Keys that move to another file would put that file's whole drawing
  // into the result.
  size_t start = screen.find(at(12, 14) + K);
  EXPECT_NE(start, std::string::npos);
  std::string rest = screen.substr(start + at(12, 14).size() + K.size());
  EXPECT_EQ(rest.substr(rest.size() - kEnding.size()), kEnding);
  return rest.substr(0, rest.size() - kEnding.size());
}

// Going through unsigned char keeps bytes above 127 as codes 80h to FFh; a signed char would widen
// to FF80h and up. A "\r" in the string acts as ENTER, so one string can fill both fields.
std::vector<uint16_t> text(const std::string& s) {
  std::vector<uint16_t> out;
  for (unsigned char c : s) out.push_back(c);
  return out;
}
// Joins key scripts. A braced list cannot be an operand of +, which is why the cases spell out
// std::vector<uint16_t> in front of their special keys.
std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(CommentEditor, FirstScreenShowsLabelsHelpStatusAndTheFile) {
  EditorFixture f;
  f.addFile(f.addVolume("DISK1"), 0, "README", "TXT", "Read me first");
  std::string screen = runEditor(f, {kReturn});
  // The two input fields are cleared last, category before comment, which leaves the cursor at row
  // 12, column 14, ready for typing a comment. Directory 0 shows as "Root", and the archive place
  // and the copy buffer are blanked.
  std::string shown = H + at(3, 10) + "DISK1      " + at(3, 36) + pad("Root", 44) + at(4, 12) +
                      "README." + pad("TXT", 11) + at(4, 25) + pad("", 14) + at(6, 14) +
                      pad("", 64) + at(7, 14) + pad("", 64) + at(9, 14) + pad("Read me first", 64) +
                      K + at(10, 14) + K + at(15, 20) + K + at(13, 14) + K + at(12, 14) + K;
  EXPECT_EQ(screen, kStatic + kIbmHelp + kStartStatus + shown + kEnding);
  // Showing one file is enough to mark the catalogue as unsaved, even though F10 follows at once
  // and the comment stays as it was.
  EXPECT_TRUE(f.p->cat.unsaved);
  EXPECT_EQ(f.p->cat.text(f.file(0).comment), "Read me first");
}

TEST(CommentEditor, OtherLayoutHelpStoresWithF5) {
  EditorFixture f;
  f.p->cfg.ibmPfLayout = 0;
  f.addFile(f.addVolume("DISK1"), 0, "A", "TXT");
  // No F10 is needed: F5 stores the text and advances past the only file, which ends the editor.
  std::string screen = runEditor(f, text("x") + std::vector<uint16_t>{keys::f(5)});
  EXPECT_EQ(screen.substr(kStatic.size(), kOtherHelp.size()), kOtherHelp);
  EXPECT_EQ(f.p->cat.text(f.file(0).comment), "x");
  EXPECT_EQ(screen.substr(screen.size() - kNoMore.size()), kNoMore);
}

TEST(CommentEditor, ArchiveMemberShowsItsArchiveAndItsDirectory) {
  EditorFixture f;
  uint16_t v = f.addVolume("DISK1");
  uint16_t util = f.addDir(v, "\\UTIL");
  uint16_t arc = f.addFile(v, util, "TOOLS", "ARC");
  // With the ARC_MEMBER flag in the volume number, the next argument is the file index of the
  // archive, not a directory. The directory shown for GREP.EXE, \UTIL, is therefore found through
  // the archive's own entry.
  f.addFile(v | catalogue::ARC_MEMBER, arc, "GREP", "EXE");
  // The archive is itself a file in the list, so one skip is needed to reach its member.
  std::string screen = runEditor(f, {kSkip, kReturn});
  EXPECT_NE(screen.find(at(3, 36) + pad("\\UTIL", 44) + at(4, 12) + "GREP." + pad("EXE", 11) +
                        at(4, 25) + "[TOOLS.ARC]       " + at(6, 14)),
            std::string::npos);
}

TEST(CommentEditor, AMemberOfAnyKindOfArchiveShowsItsArchivesName) {
  EditorFixture f;
  uint16_t v = f.addVolume("DISK1");
  // An extension other than ARC shows that the text in brackets is built from the archive's own
  // name and extension.
  uint16_t lzh = f.addFile(v, 0, "PACK", "LZH");
  f.addFile(v | catalogue::ARC_MEMBER, lzh, "GREP", "EXE");
  std::string screen = runEditor(f, {kSkip, kReturn});
  EXPECT_NE(screen.find(at(4, 25) + "[PACK.LZH]       " + at(6, 14)), std::string::npos);
}

TEST(CommentEditor, TypedTextIsStoredAndTheCopyBufferFollowsToTheNextFiles) {
  EditorFixture f;
  uint16_t v = f.addVolume("DISK1");
  f.addFile(v, 0, "A", "TXT");
  f.addFile(v, 0, "B", "TXT");
  f.addFile(v, 0, "C", "TXT", "own words", "MINE");
  std::string screen =
      runEditor(f, text("Hello\rGames") + std::vector<uint16_t>{kStore, kCopyComment, kCopyCategory,
                                                                kStore, kCopyBoth, kReturn});
  EXPECT_EQ(f.p->cat.text(f.file(0).comment), "Hello");
  EXPECT_EQ(f.p->cat.text(f.file(0).category), "Games");
  EXPECT_EQ(f.p->cat.text(f.file(1).comment), "Hello");
  EXPECT_EQ(f.p->cat.text(f.file(1).category), "Games");
  // F10 leaves C without storing, so the texts copied into its fields are dropped and its own
  // remain.
  EXPECT_EQ(f.p->cat.text(f.file(2).comment), "own words");
  EXPECT_EQ(f.p->cat.text(f.file(2).category), "MINE");

  // Overtype echoes each character; ENTER moves to the category field.
  std::string afterA = at(12, 14) + K + "Hello" + at(13, 14) + "Games";
  // B: the copy buffer shows the stored texts; copy takes them because B has none.
  std::string onB = at(6, 14) + pad("Hello", 64) + at(7, 14) + pad("Games", 64) + at(9, 14) + K +
                    at(10, 14) + K + at(15, 20) + K + at(13, 14) + K + at(12, 14) + K + at(12, 14) +
                    "Hello" + K + at(13, 14) + "Games" + K;
  // C: copy both takes C's own texts, category line first.
  std::string onC =
      at(12, 14) + K + at(13, 14) + "MINE" + K + at(12, 14) + "own words" + K + kEnding;
  // Finding both pieces is not enough: B's copy buffer can hold the texts only after they were
  // typed and stored on A, so the positions are compared too.
  size_t a = screen.find(afterA);
  size_t b = screen.find(onB);
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_EQ(screen.substr(screen.size() - onC.size()), onC);
}

TEST(CommentEditor, BlankOrEmptyFieldsStoreNothingAndKeepTheFilesTexts) {
  EditorFixture f;
  uint16_t v = f.addVolume("DISK1");
  f.addFile(v, 0, "A", "TXT", "old", "CAT");
  f.addFile(v, 0, "B", "TXT");
  f.addFile(v, 0, "C", "TXT");
  // One F9 for each file: A with untouched fields, B with three blanks in the comment and one in
  // the category, C after a copy from the empty buffer. The third F9 runs off the list and ends
  // the editor.
  runEditor(f, std::vector<uint16_t>{kStore} + text("   \r ") + std::vector<uint16_t>{kStore} +
                   std::vector<uint16_t>{kCopyBoth, kStore});
  // Storing an empty field does not erase a text the file already has; removing one takes the
  // delete keys.
  EXPECT_EQ(f.p->cat.text(f.file(0).comment), "old");
  EXPECT_EQ(f.p->cat.text(f.file(0).category), "CAT");
  EXPECT_FALSE(f.file(1).comment.present());
  EXPECT_FALSE(f.file(1).category.present());
  // Nothing was stored, so the copy buffer is empty and copy brings nothing.
  EXPECT_FALSE(f.file(2).comment.present());
  EXPECT_FALSE(f.file(2).category.present());
}

TEST(CommentEditor, DeleteKeysReleaseTheTextsAtOnceAndDoNothingWithoutOne) {
  EditorFixture f;
  f.addFile(f.addVolume("DISK1"), 0, "A", "TXT", "a comment", "CAT");
  std::string effects =
      keyEffects(f, text("ab") + std::vector<uint16_t>{kDeleteComment, kDeleteComment,
                                                       kDeleteCategory, kDeleteCategory});
  // One "(deleted)" for each text shows that the second press of either key wrote nothing. The
  // typed "ab" is left alone, and the cursor returns behind it, at column 14 + 2 = 16.
  EXPECT_EQ(effects, "ab" + at(9, 14) + N + "(deleted)" + H + K + at(12, 16) + at(10, 14) + N +
                         "(deleted)" + H + K + at(12, 16));
  // No F9 was pressed, so the delete keys act on the catalogue directly and F10 does not bring the
  // texts back.
  EXPECT_FALSE(f.file(0).comment.present());
  EXPECT_FALSE(f.file(0).category.present());
}

TEST(CommentEditor, DirectionChangeWalksBackThroughTheOrder) {
  EditorFixture f;
  uint16_t v = f.addVolume("DISK1");
  f.addFile(v, 0, "A", "TXT");
  f.addFile(v, 0, "B", "TXT");
  f.addFile(v, 0, "C", "TXT");
  // The list is walked by position in this table, each entry being a file index, so the order
  // shown differs from the order in which the files were added.
  f.p->cat.order[0] = 2;  // the order the last sort left: C, A, B
  f.p->cat.order[1] = 0;
  f.p->cat.order[2] = 1;
  // Two skips go from C to A to B, the direction changes, two more go back to A and C, and the
  // last runs off the front. That makes five names from six keys, with no F10.
  std::string screen = runEditor(f, {kSkip, kSkip, kDirection, kSkip, kSkip, kSkip});
  EXPECT_EQ(namesShown(screen),
            (std::vector<std::string>{"C.TXT", "A.TXT", "B.TXT", "A.TXT", "C.TXT"}));
  EXPECT_NE(screen.find(S + at(25, 45) + " Searching backward " + at(12, 14) + H),
            std::string::npos);
  EXPECT_EQ(screen.substr(screen.size() - kNoMore.size()), kNoMore);
}

TEST(CommentEditor, EndOfListAsksForANewSpecWhenOnlyTheNameWasSelected) {
  // The selection answers are typed before the editor starts, the answer after two skips. The
  // answer is left empty where no question is expected, since those keys would stay unread.
  struct Case {
    const char* name;
    std::string selection;
    std::string answer;
    std::vector<std::string> shown;
    bool asked;
  } cases[] = {
      {"new spec restarts at the first file",
       "1\r*.TXT\r",
       "*.DOC\r",
       {"A.TXT", "C.TXT", "B.DOC"},
       true},
      {"empty answer ends", "1\r*.TXT\r", "\r", {"A.TXT", "C.TXT"}, true},
      {"other criteria end at once", "1,6\r*.TXT\r\r\r", "", {"A.TXT", "C.TXT"}, false},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    uint16_t v = f.addVolume("DISK1");
    f.addFile(v, 0, "A", "TXT");
    f.addFile(v, 0, "B", "DOC");
    f.addFile(v, 0, "C", "TXT");
    // *.TXT matches A and C, so the first skip passes over B.DOC and the second reaches the end of
    // the list.
    f.os.type(c.selection).key(kSkip).key(kSkip).type(c.answer);
    // Three names mean that the new spec was accepted and B.DOC is on the screen, so the editor
    // still needs F10. The other cases end by themselves.
    if (c.shown.size() == 3) f.os.key(kReturn);
    editor::commentEditor(*f.p);
    std::string screen = f.editorScreen();
    EXPECT_EQ(namesShown(screen), c.shown) << c.name;
    std::string prompt = at(15, 1) + H + "No more matching files, enter new file spec: " + N + K;
    EXPECT_EQ(screen.find(prompt) != std::string::npos, c.asked) << c.name;
    if (c.shown.size() == 3) {
      // The restart erases the question's row and writes the status line again without repeating
      // the help.
      EXPECT_NE(screen.find(at(15, 1) + K + kStartStatus + H), std::string::npos) << c.name;
      // The answer replaces the pattern in the program's selection and is still there after the
      // editor ends.
      EXPECT_EQ(f.p->sel.extPattern, "DOC");
      EXPECT_EQ(screen.substr(screen.size() - kEnding.size()), kEnding) << c.name;
    } else {
      EXPECT_EQ(screen.substr(screen.size() - kNoMore.size()), kNoMore) << c.name;
    }
  }
}

TEST(CommentEditor, BackwardRestartLooksOnlyAtTheFirstFile) {
  EditorFixture f;
  uint16_t v = f.addVolume("DISK1");
  f.addFile(v, 0, "A", "TXT");
  f.addFile(v, 0, "B", "DOC");
  // Skipping backward from A runs off the front. The restart tries position 0 again, where A.TXT
  // fails *.DOC, and the next step back leaves the list, so B.DOC is not reached. The question
  // then comes a second time, and the final "\r" answers it.
  f.os.type("1\r*.TXT\r").key(kDirection).key(kSkip).type("*.DOC\r\r");
  editor::commentEditor(*f.p);
  std::string screen = f.editorScreen();
  EXPECT_EQ(namesShown(screen), std::vector<std::string>{"A.TXT"});
  // The restart keeps the direction: the status line says backward.
  EXPECT_NE(screen.find(at(15, 1) + K + at(25, 68) + S + " INSERT OFF " + N + at(1, 1) + S +
                        at(25, 45) + " Searching backward "),
            std::string::npos);
  EXPECT_EQ(screen.substr(screen.size() - kNoMore.size()), kNoMore);
}

TEST(CommentEditor, StoringWithoutRoomKeepsTheFilesEarlierText) {
  EditorFixture f;
  uint16_t i = f.addFile(f.addVolume("DISK1"), 0, "A", "TXT", "old comment", "OLD");
  // Calls storeFields on a session built by hand, because the memory limit has to fall between the
  // two texts, with no drawing in between.
  editor::EditorSession s;
  s.file = i;
  editor::fillField(s.newComment, "Hi");
  editor::fillField(s.newCategory, "Games");
  f.os.memory = 4;  // room for "Hi" and its terminator, not for "Games"
  // False does not mean that nothing changed: the comment is stored before the category is tried,
  // and it is not taken back. The copy buffer follows field by field, so it holds "Hi" and no
  // category.
  EXPECT_FALSE(editor::storeFields(*f.p, s));
  EXPECT_EQ(f.p->cat.text(f.file(i).comment), "Hi");
  EXPECT_EQ(f.p->cat.text(f.file(i).category), "OLD");
  EXPECT_STREQ(s.copyComment.data(), "Hi");
  EXPECT_STREQ(s.copyCategory.data(), "");
}

TEST(CommentEditor, AbandonedSelectionDrawsNothing) {
  EditorFixture f;
  f.addFile(f.addVolume("DISK1"), 0, "A", "TXT");
  f.os.type("\r");
  editor::commentEditor(*f.p);
  // The home and clear sequence opens the static screen, so its absence shows that the editor gave
  // up before drawing.
  EXPECT_EQ(f.screen().find("\x1b[H\x1b[2J"), std::string::npos);
  EXPECT_FALSE(f.p->cat.unsaved);
}

TEST(CommentEditor, RejectedFilesAreNotShownAndNotCountedAsChanged) {
  EditorFixture f;
  f.addFile(f.addVolume("DISK1"), 0, "A", "TXT");
  // Only a file spec is selected, so finding no match brings the question for a new one; the last
  // "\r" is the empty answer that ends the editor.
  f.os.type("1\r*.DOC\r\r");
  editor::commentEditor(*f.p);
  std::string screen = f.editorScreen();
  EXPECT_TRUE(namesShown(screen).empty());
  // The unsaved mark comes with showing a file, not with entering the editor.
  EXPECT_FALSE(f.p->cat.unsaved);
}

TEST(CommentEditor, FieldEditingKeys) {
  // Cases type with overtype on unless they press INSERT. Ctrl+left goes to the start of a word,
  // skipping blanks first: in "one  two " it moves from 9 to 5 and then to 0. A full field of 64
  // refuses a character at its end, but an insert at home is accepted and pushes the last one out.
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    std::optional<std::string> comment;  // stored by F9; none: nothing stored
    std::optional<std::string> category;
  } cases[] = {
      {"overtype at home replaces", text("abc") + std::vector<uint16_t>{keys::kHome} + text("X"),
       "Xbc", std::nullopt},
      {"insert at home inserts",
       text("abc") + std::vector<uint16_t>{keys::kHome, keys::kIns} + text("X"), "Xabc",
       std::nullopt},
      {"insert in the middle",
       text("ac") + std::vector<uint16_t>{keys::kLeft, keys::kIns} + text("b"), "abc",
       std::nullopt},
      {"backspace removes left", text("abc") + std::vector<uint16_t>{keys::kLeft, keys::kBackspace},
       "ac", std::nullopt},
      {"backspace at 0 does nothing", std::vector<uint16_t>{keys::kBackspace} + text("a"), "a",
       std::nullopt},
      {"del removes at cursor", text("abc") + std::vector<uint16_t>{keys::kHome, keys::kDel}, "bc",
       std::nullopt},
      {"del at the end does nothing", text("abc") + std::vector<uint16_t>{keys::kDel} + text("d"),
       "abcd", std::nullopt},
      {"right stops at the end", text("ab") + std::vector<uint16_t>{keys::kRight} + text("c"),
       "abc", std::nullopt},
      {"left stops at 0", text("ab") + std::vector<uint16_t>{keys::kHome, keys::kLeft} + text("X"),
       "Xb", std::nullopt},
      {"ctrl+left to the word start",
       text("one two three") + std::vector<uint16_t>{keys::kCtrlLeft} + text("X"), "one two Xhree",
       std::nullopt},
      {"ctrl+left from inside the first word",
       text("one") + std::vector<uint16_t>{keys::kLeft, keys::kCtrlLeft} + text("X"), "Xne",
       std::nullopt},
      {"ctrl+left over blanks",
       text("one  two ") + std::vector<uint16_t>{keys::kCtrlLeft, keys::kCtrlLeft} + text("X"),
       "Xne  two ", std::nullopt},
      {"ctrl+right to the next word",
       text("one two") + std::vector<uint16_t>{keys::kHome, keys::kCtrlRight} + text("X"),
       "one Xwo", std::nullopt},
      {"ctrl+right from the last word to the end",
       text("one two") + std::vector<uint16_t>{keys::kLeft, keys::kLeft, keys::kCtrlRight} +
           text("!"),
       "one two!", std::nullopt},
      {"enter toggles with the cursor at the end", text("ab\rcd\re\rf"), "abe", "cdf"},
      {"control characters are typed", text("a\x01"), "a\x01", std::nullopt},
      {"65th character is refused", text(std::string(65, 'x')), std::string(64, 'x'), std::nullopt},
      {"insert into a full field drops the last",
       text("y" + std::string(63, 'x')) + std::vector<uint16_t>{keys::kHome, keys::kIns} +
           text("z"),
       "zy" + std::string(62, 'x'), std::nullopt},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    uint16_t v = f.addVolume("DISK1");
    f.addFile(v, 0, "A", "TXT");
    // A second file keeps the editor open after F9, so that the F10 behind it is read; with A
    // alone it would be left in the queue and fail runEditor's check.
    f.addFile(v, 0, "B", "TXT");
    runEditor(f, c.keys + std::vector<uint16_t>{kStore, kReturn});
    // Tells a missing text from a stored one by its id, so that a field stored as an empty string
    // would not pass for nothing stored.
    auto stored = [&f](catalogue::TextId t) {
      return t ? std::optional<std::string>(f.p->cat.text(t)) : std::nullopt;
    };
    EXPECT_EQ(stored(f.file(0).comment), c.comment) << c.name;
    EXPECT_EQ(stored(f.file(0).category), c.category) << c.name;
  }
}

TEST(CommentEditor, FieldEditingScreenBytes) {
  // Overtyping writes just the character, while insert mode also places the cursor afterwards.
  // Inserting X at home before "ab" rewrites "Xab" from column 14 and returns to column 15.
  // Deleting the first of "abc" writes "bc " with a blank, because the old c would otherwise stay
  // on the screen.
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    std::string written;
  } cases[] = {
      {"overtype echoes", text("ab"), "ab"},
      {"insert rewrites the rest and places the cursor",
       std::vector<uint16_t>{keys::kIns} + text("ab") + std::vector<uint16_t>{keys::kHome} +
           text("X"),
       at(25, 68) + S + " INSERT  ON " + H + at(12, 14) + "a" + at(12, 15) + "b" + at(12, 16) +
           at(12, 14) + "Xab" + at(12, 15)},
      {"del rewrites the rest with a blank",
       text("abc") + std::vector<uint16_t>{keys::kHome, keys::kDel},
       "abc" + at(12, 14) + at(12, 14) + "bc " + at(12, 14)},
      {"backspace at the end", text("abc") + std::vector<uint16_t>{keys::kBackspace},
       "abc" + at(12, 16) + " " + at(12, 16)},
      {"nothing to delete writes nothing", std::vector<uint16_t>{keys::kBackspace, keys::kDel}, ""},
      {"enter places the cursor at the end of the other field", text("ab\r\r"),
       "ab" + at(13, 14) + at(12, 16)},
      {"typing at 64 rings the bell", text(std::string(65, 'x')), std::string(64, 'x') + "\a"},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    f.addFile(f.addVolume("DISK1"), 0, "A", "TXT");
    EXPECT_EQ(keyEffects(f, c.keys), c.written) << c.name;
  }
}

TEST(CommentEditor, AltLetterPutsThePredefinedCategoryAndOtherKeysRing) {
  // An Alt letter fills the category and moves the cursor there even from the comment field, so a
  // "!" typed next gives "Games!". For Ctrl keys the low byte of the code is what gets stored:
  // 2207h gives 07h. A code with no character and no function, such as 7800h, rings the bell.
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    std::string written;
    const char* category;
  } cases[] = {
      {"alt+g as stored", {keys::alt('G')}, at(13, 14) + "Games" + K, "Games"},
      {"alt+q empty empties the field", text("\rzz") + std::vector<uint16_t>{keys::alt('Q')},
       at(13, 14) + "zz" + at(13, 14) + K, nullptr},
      {"alt then typing continues behind it", std::vector<uint16_t>{keys::alt('G')} + text("!"),
       at(13, 14) + "Games" + K + "!", "Games!"},
      {"keys without a function ring",
       {keys::kEsc, keys::kTab, keys::kCtrlEnter, keys::kUp, 0x7800},
       "\a\a\a\a\a",
       nullptr},
      {"ctrl+g and ctrl+l are typed and show as their glyphs",
       text("\r") + std::vector<uint16_t>{0x2207, 0x260C}, at(13, 14) + "\xe2\x80\xa2\xe2\x99\x80",
       "\a\f"},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    // The letter picks the entry by its distance from A, so G is entry 6. copy() adds no
    // terminator, so the text ends where the entry's existing zeros begin.
    std::string("Games").copy(f.p->cfg.categories[6].data(), 5);
    uint16_t v = f.addVolume("DISK1");
    f.addFile(v, 0, "A", "TXT");
    f.addFile(v, 0, "B", "TXT");
    std::string screen = runEditor(f, c.keys + std::vector<uint16_t>{kStore, kReturn});
    size_t start = screen.find(at(12, 14) + K) + at(12, 14).size() + K.size();
    // Compares just the beginning, since F9 follows and draws the next file behind these bytes.
    EXPECT_EQ(screen.substr(start, c.written.size()), c.written) << c.name;
    EXPECT_EQ(f.file(0).category.present(), c.category != nullptr) << c.name;
    if (c.category) {
      EXPECT_EQ(f.p->cat.text(f.file(0).category), c.category) << c.name;
    }
  }
}

TEST(CommentEditor, CopyCutsALongStoredTextToTheField) {
  EditorFixture f;
  std::string longText(100, 'L');
  f.addFile(f.addVolume("DISK1"), 0, "A", "TXT", longText.c_str());
  std::string screen = runEditor(f, {kCopyComment, kStore});
  // The stored comment may fill columns 14 to 79, which is 66 characters, but an input field takes
  // 64. Copying and storing therefore shortens the file's text from 100 characters to 64.
  EXPECT_NE(screen.find(at(9, 14) + std::string(66, 'L') + K + at(10, 14)), std::string::npos);
  EXPECT_NE(screen.find(at(12, 14) + std::string(64, 'L') + K), std::string::npos);
  EXPECT_EQ(f.p->cat.text(f.file(0).comment), std::string(64, 'L'));
}

TEST(CommentEditor, LowMemoryWarnsAndTooLittleEndsTheEditor) {
  EditorFixture f;
  f.addFile(f.addVolume("DISK1"), 0, "A", "TXT");
  f.os.memory = 3000;
  std::string screen = runEditor(f, {kReturn});
  EXPECT_NE(screen.find(at(15, 20) + "Warning, only 3000 bytes of core left   " + at(13, 14)),
            std::string::npos);

  EditorFixture tight;
  tight.addFile(tight.addVolume("DISK1"), 0, "A", "TXT");
  // Too little to start with: the message follows the help directly, without status line or file,
  // and the editor ends without reading a key.
  tight.os.memory = 100;
  screen = runEditor(tight, {});
  EXPECT_EQ(screen, kStatic + kIbmHelp + "\a" + at(24, 1) + "Out of memory in addcom\n" + kEnding);
}

TEST(CommentEditor, ViewKeyShowsTheFileThenRedrawsTheHelp) {
  EditorFixture f;
  f.addFile(f.addVolume("DISK1"), 0, "A", "TXT");
  // The viewer opens the file by its catalogued directory and name, so the drive needs a file at
  // the same path.
  f.os.drive('A').addFile("\\A.TXT", "first line\n");
  std::string effects =
      keyEffects(f, text("ab") + std::vector<uint16_t>{kView, keys::kEnter, kReturn});
  // The viewer scrolls rows 15 to 23 and puts its prompt on row 24, which destroys the help, so
  // the help and the insert state are written again. The typed "ab" survives, and the cursor
  // returns behind it at column 16.
  EXPECT_EQ(effects, "ab" + at(24, 21) + H + "PF10 to return, any other to continue" + N + K +
                         "<scroll 15,1-23,80 by 0><scroll 15,1-23,80 by 1>" + at(23, 1) +
                         "first line" + at(24, 21) + H + "PF10 to return" + N + K + kIbmHelp +
                         at(25, 68) + S + " INSERT OFF " + H + at(12, 16));
}

}  // namespace
