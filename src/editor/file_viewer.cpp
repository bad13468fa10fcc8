/*
 * Pages through the text of a catalogued file in a nine-line window, or refuses with a message on
 * row 24 and waits for a key. An archive member is refused before the disk is touched, then the
 * disk's label is compared with the catalogue, and only then is the path built and the file
 * opened. Its bytes pass through a text-mode filter into lines, which are cleaned and scrolled in
 * from the bottom.
 */
#include "editor/file_viewer.h"

#include <cstring>
#include <memory>

#include "catalogue/text_lines.h"
#include "editor/editor_keys.h"
#include "indexing/volume_label.h"
#include "platform/screen_code.h"
#include "program/program.h"

namespace editor {

namespace {
using platform::kEraseLine;
// The window: rows 15 to 23 on the screen, all 80 columns.
constexpr int kTop = 14, kBottom = 22, kLeft = 0, kRight = 79;
// Equals kBottom - kTop + 1; a larger count would let lines scroll away before the pause.
constexpr int kWindowLines = 9;
/// A line as read: 79 characters and the terminator.
constexpr uint16_t kLineBytes = 80;

/// Waits for one key. An extended key arrives as 0 and then its scan code;
/// both are taken, so the scan code cannot turn up later as a menu command.
void waitAnyKey(program::Program& p) {
  if (p.os.readKeyNoEcho() == 0) p.os.readKeyNoEcho();
}

/// Reads a file as DOS text mode does: a carriage return before a line
/// feed goes, and a Ctrl-Z ends the text.
class TextModeFile : public platform::File {
 public:
  // Keeps only a reference, so the wrapped file must outlive this object.
  explicit TextModeFile(platform::File& in) : in_(in) {}
  int getByte() override {
    int c = next();
    if (c != '\r') return c;
    int after = next();
    if (after == '\n') return after;
    // The byte after a lone carriage return was read too early and is kept for the next call. It
    // may be -1, the end, which is why kNone is -2.
    held_ = after;
    return c;
  }
  size_t read(void* buffer, size_t n) override {
    auto* out = static_cast<unsigned char*>(buffer);
    size_t got = 0;
    for (int c; got < n && (c = getByte()) >= 0;) out[got++] = static_cast<unsigned char>(c);
    return got;
  }
  bool writeBytes(const char*, size_t) override { return false; }
  bool close() override { return in_.close(); }

 private:
  /// The next byte of the text, -1 from its end on.
  int next() {
    if (held_ != kNone) {
      int c = held_;
      held_ = kNone;
      return c;
    }
    if (ended_) return -1;
    int c = in_.getByte();
    if (c == 0x1A) c = -1;
    // The end is remembered, so bytes behind a Ctrl-Z are not read by later calls.
    if (c < 0) ended_ = true;
    return c;
  }
  static constexpr int kNone = -2;
  platform::File& in_;
  bool ended_ = false;
  int held_ = kNone;
};

void waitForF10(program::Program& p) {
  while (p.os.readBiosKey() != key::kF10) {
  }
}
}  // namespace

void scrollWindow(program::Program& p, int top, int bottom, int left, int right, int lines) {
  p.os.scrollRectangle(top + 1, left + 1, bottom + 1, right + 1, lines);
}

std::string viewerPath(const program::Program& p, uint16_t index) {
  const catalogue::FileEntry& f = p.cat.file(index);
  std::string path = p.cfg.indexRoot[0].data();
  // Directory 0 is the root, where indexRoot already ends in its backslash; a number outside the
  // table is treated the same way.
  if (f.dir != 0 && f.dir < p.cat.dirCount()) {
    path.resize(2);  // keep the drive letter and the colon
    path += catalogue::dirPath(p.cat, f.dir);
    path += "\\";
  }
  path += f.name;
  path += ".";
  path += f.ext;
  return path;
}

void cleanViewerLine(char* line, size_t length) {
  size_t n = length;
  // Works by length, since the line may hold zero bytes. The buffer needs room for length + 1
  // bytes.
  if (n > 0 && line[n - 1] == '\r') --n;
  line[n] = '\0';
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == '\t') {
      line[i] = ' ';
    } else if (c < 32 || c == 127) {
      // An escape character becomes a dot too, so text from the file cannot move the cursor or
      // change colours.
      line[i] = '.';
    }
  }
}

void viewFile(program::Program& p, uint16_t index) {
  console::Console& con = p.con;
  const catalogue::FileEntry& f = p.cat.file(index);
  // Must precede viewerPath: a member's dir field holds the index of its archive, not of a
  // directory.
  if (f.isArcMember()) {
    con.printfCodes(
        "\x1b[24;1H%sSorry, viewing member of .ARC file not implemented.  Hit any key..%s%s",
        con.sgrHighlight(), con.sgrNormal(), kEraseLine);
    waitAnyKey(p);
    return;
  }

  p.os.resetDisks();
  // A disk without a label skips the comparison and goes straight to opening the file.
  if (std::optional<std::string> label = indexing::readLabel(p, p.cfg.indexPattern[0].data())) {
    const char* wanted =
        f.volumeIndex() < p.cat.volumeCount() ? p.cat.volume(f.volumeIndex()).name : "";
    // Labels are compared as 11 blank-padded characters; the size test keeps strncmp within the
    // label.
    if (label->size() != 11 || std::strncmp(label->data(), wanted, 11) != 0) {
      con.printfCodes("\x1b[24;1H%sWrong disk, label is %s   Hit any key..%s%s", con.sgrHighlight(),
                      label->c_str(), con.sgrNormal(), kEraseLine);
      waitAnyKey(p);
      return;
    }
  }

  std::string path = viewerPath(p, index);
  std::unique_ptr<platform::File> file = p.os.open(path, platform::OpenMode::Read);
  if (!file) {
    con.printfCodes("\x1b[24;1H%sFile %s not found, hit any key..%s%s", con.sgrHighlight(),
                    path.c_str(), con.sgrNormal(), kEraseLine);
    waitAnyKey(p);
    return;
  }
  TextModeFile text(*file);

  con.printfCodes("\x1b[24;21H%sPF10 to return, any other to continue%s%s", con.sgrHighlight(),
                  con.sgrNormal(), kEraseLine);
  scrollWindow(p, kTop, kBottom, kLeft, kRight, 0);
  int linesShown = 0;
  char line[kLineBytes];
  size_t length = 0;
  while (catalogue::readLine(line, kLineBytes, text, length)) {
    cleanViewerLine(line, length);
    scrollWindow(p, kTop, kBottom, kLeft, kRight, 1);
    con.printf("\x1b[23;1H%s", line);
    if (++linesShown == kWindowLines) {
      linesShown = 0;
      if (p.os.readBiosKey() == key::kF10) {
        text.close();
        return;
      }
    }
  }
  text.close();
  con.printfCodes("\x1b[24;21H%sPF10 to return%s%s", con.sgrHighlight(), con.sgrNormal(),
                  kEraseLine);
  waitForF10(p);
}

}  // namespace editor
