// Fuzz target: the screen's data path. Whatever bytes data holds, what
// reaches the terminal for them is glyphs only: no control byte, no Esc,
// valid UTF-8, one character per byte; not after a sequence the program
// left open, and not when printf hands the data over between sequences.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/output.h"
#include "platform/screen_code.h"
#include "platform/screen_encoder.h"

namespace {

constexpr size_t kAnyCount = SIZE_MAX;

/// Traps unless `shown` is valid UTF-8 without control characters and
/// holds `characters` characters (any number for kAnyCount).
void checkGlyphsOnly(std::string_view shown, size_t characters) {
  size_t count = 0;
  while (!shown.empty()) {
    platform::Utf8Step step = platform::decodeUtf8(shown);
    if (step.length == 0 || !step.character) __builtin_trap();
    char32_t c = *step.character;
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) __builtin_trap();
    shown.remove_prefix(step.length);
    ++count;
  }
  if (characters != kAnyCount && count != characters) __builtin_trap();
}

/// The screen as an Output over one encoder.
class EncodedScreen : public platform::Output {
 public:
  std::string out;
  bool writeBytes(const char* data, size_t n) override {
    encoder_.encode({data, n}, out);
    return true;
  }
  bool writeData(const char* data, size_t n) override {
    encoder_.encodeData({data, n}, out);
    return true;
  }
  bool keepsDataApart() const override { return true; }

 private:
  platform::ScreenEncoder encoder_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size == 0) return 0;
  // The first byte says how much of the rest is the program's text that
  // comes before the data (it may leave a sequence open).
  std::string_view input(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  size_t ownLength = bytes[0] % 16 < input.size() ? bytes[0] % 16 : input.size();
  std::string_view own = input.substr(0, ownLength);
  std::string_view data = input.substr(ownLength);

  {
    platform::ScreenEncoder e;
    std::string shown;
    e.encodeData(data, shown);
    checkGlyphsOnly(shown, data.size());
  }
  {
    platform::ScreenEncoder e;
    std::string before;
    e.encode(own, before);
    std::string after;
    e.encodeData(data, after);
    e.encode("\x1b[K", after);  // the program goes on as before
    if (after.size() < 3 || after.compare(after.size() - 3, 3, "\x1b[K") != 0) __builtin_trap();
    after.resize(after.size() - 3);
    // What the open sequence held shows as text, then the data.
    checkGlyphsOnly(after, kAnyCount);
    std::string rest;
    e.finish(rest);
    if (!rest.empty()) __builtin_trap();
  }
  {
    std::string text(data.substr(0, data.find('\0')));
    EncodedScreen screen;
    screen.printfCodes("\x1b[%u;%uH%s%s", 3u, 14u, text.c_str(), platform::kEraseLine);
    std::string expected = "\x1b[3;14H";
    platform::ScreenEncoder e;
    e.encodeData(text, expected);
    expected += "\x1b[K";
    if (screen.out != expected) __builtin_trap();
  }
  return 0;
}
