/*
 * Carries out the keyboard dialogues on top of the platform's screen and key calls. readInputLine
 * is the base: it edits and echoes a line key by key, and askNumber parses what it returns.
 * askYesNo reads single echoed keys instead, and the pauses wait for one key without echo. The
 * style and category tables are borrowed through pointers, so they must outlive their use here.
 */
#include "console/console.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>

namespace console {

namespace {
// Indexed by scan code less 0x10, with 0 for keys that are no letter. Alt+G has scan code 0x22, so
// index 18, which holds 7.
constexpr unsigned char kAltLetters[35] = {
    17, 23, 5, 18, 20, 25, 21, 9,  15, 16,  // Q W E R T Y U I O P
    0,  0,  0, 0,                           // 0x1A-0x1D
    1,  19, 4, 6,  7,  8,  10, 11, 12,      // A S D F G H J K L
    0,  0,  0, 0,  0,                       // 0x27-0x2B
    26, 24, 3, 22, 2,  14, 13,              // Z X C V B N M
};
using platform::kBell;

char upcaseLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
}  // namespace

int altLetter(int scanCode) {
  if (scanCode < 0x10 || scanCode > 0x32) return 0;
  return kAltLetters[scanCode - 0x10];
}

Console::Console(platform::Platform& os) : os_(os) {}

int Console::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = os_.screen().vprintf(format, args);
  va_end(args);
  return n;
}

const char* Console::category(int letter) const {
  if (!categories_ || letter < 1 || letter > 26) return "";
  return (*categories_)[static_cast<size_t>(letter - 1)].data();
}

std::optional<std::string> Console::readInputLine(uint16_t maxlen, bool upcase) {
  inputAborted = false;
  std::string buffer;
  // The guard keeps a maxlen of 0 from wrapping round to a huge limit.
  size_t limit = maxlen > 0 ? maxlen - 1u : 0u;
  while (buffer.size() < maxlen) {
    uint16_t key = 0;
    if (!endOfInputIsEmptyLine) {
      key = os_.readBiosKey();
    } else if (std::optional<uint16_t> next = os_.readBiosKeyOrEnd()) {
      key = *next;
    } else {
      printf("\n");
      return std::nullopt;
    }
    char c = static_cast<char>(key & 0xFF);
    int scan = key >> 8;
    if (c == 27) {
      inputAborted = true;
      printf("\n*** Command aborted ***\n");
      return std::nullopt;
    }
    if (c == 13) break;
    // A zero low byte means a key without a character, so the scan code in the high byte decides.
    if (c == 0) {
      int letter = altLetter(scan);
      const char* text = letter ? category(letter) : "";
      if (*text) {
        std::string added = text;
        if (buffer.size() + added.size() > limit) {
          // With maxlen 10 the limit is 9: after seven typed characters, "Games" is cut to "Ga".
          added.resize(limit > buffer.size() ? limit - buffer.size() : 0);
        }
        if (upcase) {
          for (char& a : added) a = upcaseLetter(a);
        }
        buffer += added;
        printfCodes("%s%s", added.c_str(), platform::kEraseLine);
      } else {
        printfCodes("%c", kBell);
      }
      continue;
    }
    // The first key on an empty line clears what stands to the right of the cursor, such as the
    // default askNumber shows there.
    if (buffer.empty()) puts(platform::kEraseLine);
    if (upcase) c = upcaseLetter(c);
    // Compared as unsigned, since bytes from 0x80 up could be negative as char and be refused as
    // control characters.
    unsigned char u = static_cast<unsigned char>(c);
    if (c == 8) {
      if (!buffer.empty()) {
        buffer.pop_back();
        printf("\b \b");
      }
    } else if (u < 32 || u == 127 || buffer.size() >= limit) {
      printfCodes("%c", kBell);
    } else {
      buffer += c;
      printf("%c", c);
    }
  }
  printf("\n");
  if (buffer.empty()) return std::nullopt;
  return buffer;
}

bool Console::askYesNo(DefaultAnswer def) {
  char shown = def == DefaultAnswer::Yes ? 'Y' : def == DefaultAnswer::No ? 'N' : ' ';
  for (;;) {
    printf("%c\b", shown);
    // Clearing bit 5 folds lower case to upper: 'y', 0x79, becomes 'Y', 0x59.
    int c = os_.readKeyEcho() & 0xDF;
    if (c == 'Y' || c == 'N') {
      printf("\n");
      return c == 'Y';
    }
    if ((c == ('\r' & 0xDF)) && def != DefaultAnswer::None) {
      printf("\n");
      return def == DefaultAnswer::Yes;
    }
    printf("\nY or N answer required: ");
  }
}

long Console::askNumber(long def) {
  for (;;) {
    // The default is padded to eight columns and the cursor moved back eight, so typing starts on
    // top of it.
    printf(": %-8ld\x1b[8D", def);
    // At most nine characters come back, so the number fits even a 32-bit long.
    std::optional<std::string> text = readInputLine(10, true);
    if (!text) return def;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text->c_str(), &end, 10);
    // strtol stops at the first character it can't use: "12AB" gives 12, while "ABC" leaves end at
    // the start and the question is asked again.
    if (end != text->c_str()) return value;
    printfCodes("%cMust enter a number (or just hit return for default)", kBell);
  }
}

void Console::sayWhat() { printfCodes("\n%cWhat?\n", kBell); }

std::optional<uint32_t> Console::lowCore() {
  const uint32_t left = os_.coreLeft();
  if (left < kLowCore) return left;
  return std::nullopt;
}

void Console::warnIfLowCore() {
  if (std::optional<uint32_t> left = lowCore()) {
    printfCodes("%sWarning, only %lu bytes of core left%s\n", sgrHighlight(),
                static_cast<unsigned long>(*left), sgrNormal());
  }
}

void Console::pause(const char* prompt) {
  puts(prompt);
  os_.readKeyNoEcho();
  printfCodes("\r%s", platform::kEraseLine);
}

void Console::waitMenuKey() { pause("Hit any key for main menu..."); }
void Console::waitPrinterReady() { pause("Ready printer, hit any key... "); }

void Console::fatalStop(const char* format, ...) {
  platform::Output& err = os_.errors();
  err.printf("\nABORT:- ");
  va_list args;
  va_start(args, format);
  err.vprintf(format, args);
  va_end(args);
  err.printf("\n");
  os_.exitProgram(32767);
  // Keeps the [[noreturn]] promise should exitProgram ever come back.
  std::abort();  // not reached
}

}  // namespace console
