#pragma once
// A main menu as a table: the key of each command, what the catalogue must
// hold before it runs, and what it does.

#include <span>

namespace program {
struct Program;
}  // namespace program

namespace setup {

/// What the catalogue must hold before a command runs.
enum class Needs { Nothing, Files, Disks };

/// One command of a main menu.
struct MenuCommand {
  /// The key as the menu reads it: bit 5 cleared, control keys as their codes.
  int key;
  Needs needs;
  /// Runs the command; false when the program is to end.
  bool (*run)(program::Program& p);
};

/// The code of Ctrl with `letter` ('F' gives 6).
constexpr int ctrlKey(char letter) { return letter & 0x1F; }

/// A command that never ends the program.
template <void (*Command)(program::Program&)>
bool goOn(program::Program& p) {
  Command(p);
  return true;
}

/// Runs the command of `key`, once what it needs is there (else says what
/// is missing), or says "What?" for a key without a command. False when the
/// command ended the program.
bool runMenuCommand(std::span<const MenuCommand> commands, program::Program& p, int key);

}  // namespace setup
