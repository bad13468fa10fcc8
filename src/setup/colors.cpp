/*
 * Turns the colour fields of the record into the three ready-made escape strings and puts them
 * into use on the screen. Indexes outside the tables count as 0 throughout.
 */
#include "setup/colors.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/format.h"
#include "program/program.h"

namespace setup {

// The record stores the index, not the code: index 4 is sent as 7 and shown as "inverse". Codes
// and names must therefore stay in the same order.
const unsigned kAttributeCodes[5] = {0, 1, 4, 5, 7};
const char* const kAttributeNames[5] = {"none", "bold", "underscore", "blink", "inverse"};
const char* const kColorNames[8] = {"black", "red",     "green", "yellow",
                                    "blue",  "magenta", "cyan",  "white"};

unsigned attributeCode(int16_t index) {
  return index >= 0 && index <= config::kMaxAttribute ? kAttributeCodes[index] : 0;
}

namespace {
unsigned colorNumber(int16_t value) {
  return value >= 0 && value <= config::kMaxColor ? static_cast<unsigned>(value) : 0;
}

// The longest result, such as ESC[0;7;37;47m, has 12 characters and exactly fills the 13 bytes
// with its terminator. The leading 0 resets whatever was set before.
void fill(char (&target)[13], const config::ConfigRecord& cfg, size_t type) {
  const std::string text =
      platform::formatted("\x1b[0;%u;3%u;4%um", attributeCode(cfg.colorAttr[type]),
                          colorNumber(cfg.colorFore[type]), colorNumber(cfg.colorBack[type]));
  const size_t n = std::min(text.size(), sizeof target - 1);
  std::memcpy(target, text.data(), n);
  target[n] = '\0';
}
}  // namespace

void buildColors(program::Program& p) {
  console::ScreenStyle& style = p.cfg.style;
  fill(style.sgrNormal, p.cfg, 0);
  fill(style.sgrHighlight, p.cfg, 1);
  fill(style.sgrStatus, p.cfg, 2);
  p.con.printfCodes("\x1b[%uh%s%s", static_cast<unsigned>(p.cfg.colorMode + 2), p.con.sgrNormal(),
                    platform::kClearScreen);
}

}  // namespace setup
