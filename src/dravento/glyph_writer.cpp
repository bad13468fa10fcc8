#include "dravento/glyph_writer.h"

#include "platform/cp437.h"

namespace dravento {

void appendGlyphs(std::string& out, std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      platform::appendUtf8(out, platform::cp437Glyph(b));
    }
  }
}

bool GlyphWriter::flush() {
  if (!failed_ && !buffer_.empty() && !out_.writeBytes(buffer_.data(), buffer_.size())) failed_ = true;
  buffer_.clear();
  return !failed_;
}

}  // namespace dravento
