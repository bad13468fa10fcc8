#include "platform/screen_encoder.h"

#include <cstring>

#include "platform/cp437.h"

namespace platform {

namespace {

constexpr char kEsc = 0x1B;
constexpr size_t kLongestSequence = 40;

/// Control bytes that keep their meaning on the terminal.
bool passesAsControl(char c) {
  return c == '\n' || c == '\r' || c == '\b' || c == '\a' || c == '\t' || c == '\f';
}

void appendGlyph(std::string& out, char c) {
  auto b = static_cast<uint8_t>(c);
  if (b >= 0x20 && b < 0x7F) {
    out += c;
  } else {
    appendUtf8(out, cp437Glyph(b));
  }
}

/// The finals of the ANSI sequences the programs write.
bool allowedFinal(char c) { return c && std::strchr("HJKmhlrABCDsuf", c); }

bool parameterByte(char c) { return (c >= '0' && c <= '9') || c == ';' || c == '=' || c == '?'; }

}  // namespace

void ScreenEncoder::flushSequence(std::string& out) {
  for (char c : sequence_) appendGlyph(out, c);
  sequence_.clear();
}

void ScreenEncoder::encode(std::string_view data, std::string& out) {
  for (char c : data) {
    if (!sequence_.empty()) {
      if (sequence_.size() == 1) {
        if (c == '[') {
          sequence_ += c;
          continue;
        }
        flushSequence(out);  // ESC without '[': shown as its glyph
      } else if (parameterByte(c) && sequence_.size() < kLongestSequence) {
        sequence_ += c;
        continue;
      } else if (allowedFinal(c)) {
        sequence_ += c;
        // The DOS console's video-mode settings ("ESC [ = n h", "ESC [ n h")
        // mean something else on a terminal (ANSI mode 2 locks the
        // keyboard, 4 inserts): they are dropped. Private modes ("ESC [ ?")
        // pass.
        bool modeSetting = (c == 'h' || c == 'l') && sequence_[2] != '?';
        if (!modeSetting && sequence_.find('=') == std::string::npos) {
          out += sequence_;
          if (c == 'm') usedAttributes_ = true;
        }
        sequence_.clear();
        continue;
      } else {
        flushSequence(out);
      }
    }
    if (c == kEsc) {
      sequence_ += c;
    } else if (passesAsControl(c)) {
      out += c;
    } else {
      appendGlyph(out, c);
    }
  }
}

void ScreenEncoder::encodeData(std::string_view data, std::string& out) {
  flushSequence(out);
  for (char c : data) appendGlyph(out, c);
}

void ScreenEncoder::finish(std::string& out) { flushSequence(out); }

}  // namespace platform
