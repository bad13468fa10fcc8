/*
 * Settles where a listing goes and opens it. A question yields a letter and a name, and the name
 * is then opened as a stream. Both steps give none when the command is to end, so a caller can
 * simply return. The letter travels on with the open stream, which lets the caller still tell
 * screen, printer and file apart.
 */
#include "reports/destination.h"

#include "platform/screen_code.h"
#include "program/program.h"

namespace reports {

namespace {
using platform::kBell;
}  // namespace

bool overwriteRefused(program::Program& p, const std::string& name) {
  p.os.resetDisks();
  std::unique_ptr<platform::File> existing = p.os.open(name, platform::OpenMode::Read);
  // A file that cannot be opened for reading counts as absent, so nothing is asked.
  if (!existing) return false;
  existing->close();
  p.con.printf("File %s already exists, OK to overwrite it (Y/N)? ", name.c_str());
  return !p.con.askYesNo(console::DefaultAnswer::None);
}

std::optional<Destination> askDestination(program::Program& p, const char* prompt,
                                          bool newlineAfterKey) {
  p.con.puts(prompt);
  // Clearing bit 0x20 folds lower case onto upper case: 'p' (0x70) becomes 'P' (0x50).
  int key = p.os.readKeyEcho() & 0xDF;
  if (newlineAfterKey) p.con.printf("\n");
  switch (key) {
    case 'P':
      return Destination{'P', "PRN:"};
    case 'S':
      return Destination{'S', "CON:"};
    case 'D': {
      p.con.printf("\nEnter disk file name: ");
      std::optional<std::string> name = p.con.readInputLine(50, true);
      // Tested before the missing name, since Esc ends the command too but gets no "What?".
      if (p.con.inputAborted) return std::nullopt;
      if (!name) {
        p.con.sayWhat();
        return std::nullopt;
      }
      if (overwriteRefused(p, *name)) return std::nullopt;
      return Destination{'D', *name};
    }
    default:
      p.con.sayWhat();
      return std::nullopt;
  }
}

std::optional<TextModeOutput> openListingStream(platform::Platform& os,
                                                const Destination& destination) {
  std::unique_ptr<platform::File> file = os.open(destination.name, platform::OpenMode::Write);
  if (!file) return std::nullopt;
  // The name decides the mode, not the letter, so a console name typed as a disk file is also kept
  // out of text mode.
  return TextModeOutput(std::move(file), !isConsoleName(destination.name));
}

std::optional<OpenDestination> openDestination(program::Program& p,
                                               const Destination& destination) {
  p.con.printf("\n");
  std::optional<TextModeOutput> out = openListingStream(p.os, destination);
  if (!out) {
    p.con.printfCodes("%cUnable to open %s for output\n", kBell, destination.name.c_str());
    return std::nullopt;
  }
  return OpenDestination{destination.letter, std::move(*out)};
}

std::optional<OpenDestination> askAndOpenDestination(program::Program& p) {
  std::optional<Destination> destination =
      askDestination(p, "Output to printer, screen or disk (P/S/D)? ", false);
  if (!destination) return std::nullopt;
  return openDestination(p, *destination);
}

}  // namespace reports
