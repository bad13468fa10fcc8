/*
 * Turns code page 437 bytes into UTF-8, either in a string or through GlyphWriter's fixed buffer
 * to a stream. Plain ASCII is copied in runs, and other bytes are looked up one at a time. The
 * first failed write is remembered and later output is dropped. The writer has no destructor that
 * flushes, so the last bytes go out only when the caller calls flush().
 */
#include "dravento/glyph_writer.h"

#include <cstdint>
#include <cstring>

#include "platform/cp437.h"

namespace dravento {

namespace {

/// Whether all eight bytes of `w` are plain ASCII (32 to 126).
bool plainWord(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHighs = 0x8080808080808080ULL;
  // A byte under 32 borrows into its high bit: 0x1F - 0x20 gives 0xFF, but 0x41 - 0x20 gives 0x21.
  // The borrow can also mark the next byte up, but only beside a real hit, so the answer for the
  // whole word holds.
  const uint64_t below32 = (w - 32 * kOnes) & ~w & kHighs;
  const uint64_t del = w ^ (127 * kOnes);
  const uint64_t is127 = (del - kOnes) & ~del & kHighs;
  return ((w & kHighs) | below32 | is127) == 0;
}

}  // namespace

void appendGlyphs(std::string& out, std::string_view text) {
  size_t plain = 0;  // start of the run of plain ASCII not yet appended
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b >= 0x20 && b < 0x7F) continue;
    out.append(text.data() + plain, i - plain);
    platform::appendUtf8(out, platform::cp437Glyph(b));
    plain = i + 1;
  }
  out.append(text.data() + plain, text.size() - plain);
}

std::string glyphs(std::string_view text) {
  std::string out;
  appendGlyphs(out, text);
  return out;
}

std::string glyphLines(std::string_view text) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    appendGlyphs(out, text.substr(start, end - start));
    out += '\n';
    start = end + 1;
  }
  return out;
}

void GlyphWriter::text(std::string_view cp437) {
  // A glyph takes at most three bytes of UTF-8; longer texts go in pieces.
  constexpr size_t kPiece = kBuffer / 4;
  while (cp437.size() > kPiece) {
    text(cp437.substr(0, kPiece));
    cp437.remove_prefix(kPiece);
  }
  // A piece has at most 16384 bytes and needs at most 49152, which fits the emptied buffer of
  // 65536, so the copies below check no bounds.
  makeRoom(3 * cp437.size());
  char* at = buffer_ + used_;
  const char* from = cp437.data();
  const char* const end = from + cp437.size();
  for (;;) {
    // Plain ASCII, the bulk of every listing, goes eight bytes at a time.
    while (end - from >= 8) {
      uint64_t word;
      std::memcpy(&word, from, 8);
      if (!plainWord(word)) break;
      std::memcpy(at, from, 8);
      at += 8;
      from += 8;
    }
    if (from == end) break;
    const auto b = static_cast<uint8_t>(*from++);
    if (b >= 0x20 && b < 0x7F) {
      *at++ = static_cast<char>(b);
      continue;
    }
    std::string glyph;  // short: no allocation
    platform::appendUtf8(glyph, platform::cp437Glyph(b));
    std::memcpy(at, glyph.data(), glyph.size());
    at += glyph.size();
  }
  used_ = static_cast<size_t>(at - buffer_);
}

void GlyphWriter::utf8(std::string_view bytes) {
  if (bytes.size() > kBuffer) {
    // What is buffered goes out first, or the long text would overtake it.
    flush();
    if (!failed_ && !out_.writeBytes(bytes.data(), bytes.size())) failed_ = true;
    return;
  }
  makeRoom(bytes.size());
  std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

bool GlyphWriter::flush() {
  if (!failed_ && used_ > 0 && !out_.writeBytes(buffer_, used_)) failed_ = true;
  // Emptied even after a failure, so that makeRoom still makes room and later copies stay inside
  // buffer_.
  used_ = 0;
  return !failed_;
}

}  // namespace dravento
