#pragma once
// Catalogue text out as UTF-8 for other programs: every code page 437 byte
// becomes the character the PC screen shows for it, control bytes included
// (1 as ☺), so that no byte of data acts on a terminal or breaks a line.

#include <string>
#include <string_view>

#include "platform/output.h"
#include "reports/entry_layout.h"

namespace dravento {

/// Appends `text` (code page 437) to `out` as UTF-8, each byte as its glyph.
void appendGlyphs(std::string& out, std::string_view text);
/// `text` (code page 437) as UTF-8, each byte as its glyph.
std::string glyphs(std::string_view text);
/// Lines of code page 437 text as UTF-8: each byte as its glyph but the
/// line feeds, which end the lines; the last line ends with one too.
std::string glyphLines(std::string_view text);

/// A buffered writer of UTF-8 to a stream.
class GlyphWriter {
 public:
  explicit GlyphWriter(platform::Output& out) : out_(out) {}
  GlyphWriter(const GlyphWriter&) = delete;
  GlyphWriter& operator=(const GlyphWriter&) = delete;

  /// Code page 437 text, each byte as its glyph.
  void text(std::string_view cp437);
  /// UTF-8 text (line ends, separators, JSON) as it stands.
  void utf8(std::string_view bytes);
  /// Sends what is buffered; false once any write has failed.
  bool flush();
  /// False once a write has failed.
  bool ok() const { return !failed_; }

 private:
  static constexpr size_t kBuffer = 1 << 16;
  /// Room for `n` more bytes, flushing first when they do not fit.
  void makeRoom(size_t n) {
    if (used_ + n > kBuffer) flush();
  }
  platform::Output& out_;
  char buffer_[kBuffer];
  size_t used_ = 0;
  bool failed_ = false;
};

/// The entries of a listing, one line each: a comment or category that the
/// printed listing would put on a line of its own stays on the entry's line.
class GlyphEntrySink : public reports::EntrySink {
 public:
  explicit GlyphEntrySink(GlyphWriter& writer) : writer_(writer) {}
  bool writeBytes(const char* data, size_t n) override {
    writer_.text({data, n});
    return true;
  }
  bool startOwnLine() override { return true; }
  bool endEntry() override {
    writer_.utf8(ending_);
    writer_.utf8("\n");
    return true;
  }
  /// UTF-8 text the next entries end with, before their line end.
  void setEnding(std::string ending) { ending_ = std::move(ending); }

 private:
  GlyphWriter& writer_;
  std::string ending_;
};

}  // namespace dravento
