/*
 * Looks a key up in a command table, the first match winning; a command refused for missing data
 * still returns true, so the menu goes on.
 */
#include "setup/menu_commands.h"

#include "program/program.h"
#include "setup/shell_steps.h"

namespace setup {

bool runMenuCommand(std::span<const MenuCommand> commands, program::Program& p, int key) {
  for (const MenuCommand& c : commands) {
    if (c.key != key) continue;
    if (c.needs == Needs::Files && !needsFiles(p)) return true;
    if (c.needs == Needs::Disks && !needsDisks(p)) return true;
    return c.run(p);
  }
  p.con.sayWhat();
  return true;
}

}  // namespace setup
