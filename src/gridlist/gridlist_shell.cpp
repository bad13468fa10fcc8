#include "gridlist/gridlist_shell.h"

#include "gridlist/column_listing.h"
#include "program/program.h"
#include "setup/catalogue_commands.h"
#include "setup/categories.h"
#include "setup/configure.h"
#include "setup/menu_commands.h"
#include "setup/shell_steps.h"
#include "setup/statistics.h"

namespace gridlist {

namespace {

void printMenu(program::Program& p) {
  const platform::ScreenCode h = p.con.sgrHighlight();
  const platform::ScreenCode n = p.con.sgrNormal();
  p.con.printfCodes("Options: 1,2,...,9 - %s1-9%s column printing\n", h, n);
  p.con.printfCodes("         B - multi-column list of files not %sB%sacked up\n", h, n);
  p.con.printfCodes("         D - %sD%sisplay statistics\n", h, n);
  p.con.printfCodes("         G - %sG%set a database from disk\n", h, n);
  p.con.printfCodes("         O - change c%sO%snfiguration info\n", h, n);
  p.con.printfCodes("         Q - %sQ%suit\n", h, n);
  p.con.printfCodes("         X - toggle e%sX%spert mode (don't print this menu)\n", h, n);
}

/// B: asks the column count, then lists the files without current backups.
void backupColumns(program::Program& p) {
  p.con.printf("How many columns? ");
  long answer = p.con.askNumber(2);
  if (p.con.inputAborted) return;  // ESC: "*** Command aborted ***" has been shown
  // An answer outside the 16-bit range must not wrap round into 1 to 9.
  uint16_t columns = answer >= 1 && answer <= 9 ? static_cast<uint16_t>(answer) : 0;
  listInColumns(p, ColumnMode::Backup, columns);
}

/// 1 to 9: asks the sort order, then lists the files in that many columns.
template <uint16_t Columns>
void sortedColumns(program::Program& p) {
  listInColumns(p, ColumnMode::Sorted, Columns);
}

/// G: GRIDLIST changes nothing, so it never asks whether unsaved work may go.
void loadCatalogue(program::Program& p) {
  p.cat.unsaved = false;
  setup::loadCatalogue(p);
}

void toggleExpertMode(program::Program& p) { p.cfg.expertMode = p.cfg.expertMode ? 0 : 1; }

using setup::goOn;
using setup::Needs;

/// The key of a digit as the menu reads it (bit 5 cleared: '1' is 17).
constexpr int digitKey(int digit) { return ('0' + digit) & 0xDF; }

/// The main menu's commands.
constexpr setup::MenuCommand kCommands[] = {
    {digitKey(1), Needs::Files, goOn<sortedColumns<1>>},
    {digitKey(2), Needs::Files, goOn<sortedColumns<2>>},
    {digitKey(3), Needs::Files, goOn<sortedColumns<3>>},
    {digitKey(4), Needs::Files, goOn<sortedColumns<4>>},
    {digitKey(5), Needs::Files, goOn<sortedColumns<5>>},
    {digitKey(6), Needs::Files, goOn<sortedColumns<6>>},
    {digitKey(7), Needs::Files, goOn<sortedColumns<7>>},
    {digitKey(8), Needs::Files, goOn<sortedColumns<8>>},
    {digitKey(9), Needs::Files, goOn<sortedColumns<9>>},
    {'B', Needs::Files, goOn<backupColumns>},
    {'D', Needs::Nothing, goOn<setup::showStatistics>},
    {'G', Needs::Nothing, goOn<loadCatalogue>},
    {'O', Needs::Nothing, goOn<setup::configureByDialogue>},
    {'Q', Needs::Nothing,
     [](program::Program& p) {
       return !setup::confirmReturnToDos(p, console::DefaultAnswer::Yes);
     }},
    {'X', Needs::Nothing, goOn<toggleExpertMode>},
};

}  // namespace

bool startUp(program::Program& p) {
  // The lists show nothing the companion index keeps: it is never read.
  p.cat.notes.wanted = false;
  p.con.printfCodes("%sGRIDLIST - DRAVENTO custom print utility version %s \n",
                    platform::kClearScreen, "1.0");
  // A pause of three second changes, one when a configuration file is named.
  setup::readStartClock(p, p.os.environment("DRVOCNF") ? 1 : 3);
  if (!setup::confirmStartDate(p, 1986,
                               "You have not initialized the date properly.  The incorrect\n"
                               "date will be printed in the title if you print the database.\n")) {
    return false;
  }

  p.os.installBreakHandler(&p.breakFlag);
  p.cat.files.clear();
  p.cat.order.clear();
  p.cat.volumes.clear();
  p.cat.unsaved = false;
  setup::setUpCategories(p);
  setup::configureAtStartUp(p);
  return true;
}

bool runCommand(program::Program& p, int key) { return setup::runMenuCommand(kCommands, p, key); }

void mainLoop(program::Program& p) {
  for (;;) {
    p.con.printf("\n");
    if (!p.cfg.expertMode) printMenu(p);
    p.con.printf("Enter option 1-9,B,D,G,O,Q,X: ");
    int key = p.os.readKeyEcho() & 0xDF;
    p.con.printf("\n");
    if (!runCommand(p, key)) return;
  }
}

int runGridlist(platform::Platform& os) { return setup::runMenuProgram(os, startUp, mainLoop); }

}  // namespace gridlist
