/*
 * Runs the interactive program: startUp prepares an empty catalogue and the settings, then
 * mainLoop shows the menu, reads a key and hands it to runCommand until a command asks to end. The
 * keys are tied to their functions in kCommands, where each entry also says whether the catalogue
 * must hold files or disks. A handler returns true to go on and false to end the program, and goOn
 * adapts the functions that never end it. The catalogue and configuration in Program are shared by
 * all commands.
 */
#include "dravento/shell.h"

#include "dravento/maintenance.h"
#include "editor/comment_editor.h"
#include "indexing/add_disks.h"
#include "indexing/drive_setup.h"
#include "indexing/label_command.h"
#include "platform/screen_code.h"
#include "platform/version.h"
#include "program/program.h"
#include "reports/directory_listing.h"
#include "reports/volume_listing.h"
#include "selection/sort_dialogue.h"
#include "setup/catalogue_commands.h"
#include "setup/categories.h"
#include "setup/companion_setting.h"
#include "setup/configure.h"
#include "setup/menu_commands.h"
#include "setup/shell_steps.h"
#include "setup/statistics.h"

namespace dravento {

namespace {

using platform::kBell;

// Waits for a key before clearing the screen again, or the text would be gone before it could be
// read.
void showInstructions(program::Program& p) {
  p.con.puts(platform::kClearScreen);
  p.con.printf("The skimpy help screen which used to be displayed here has been replaced\n");
  p.con.printf("by separate documentation and tips files.  Please refer to the DOC file\n");
  p.con.printf("for detailed instructions, including a way to supress this message.\n");
  p.con.printf("Hit any key to continue...");
  p.os.readKeyNoEcho();
  p.con.puts(platform::kClearScreen);
}

// Each pair of h and n encloses the letter to press, so the highlight can fall inside a word, as
// in "re%sN%same". The drive shown for L is the first letter of the index root and changes with
// the configuration.
void printMenu(program::Program& p) {
  const platform::ScreenCode h = p.con.sgrHighlight();
  const platform::ScreenCode n = p.con.sgrNormal();
  p.con.printfCodes("Options: A - %sA%sdd disks to database\n", h, n);
  p.con.printfCodes("         B - list files not %sB%sacked up\n", h, n);
  p.con.printfCodes("         C - add or modify %sC%somments for files\n", h, n);
  p.con.printfCodes("         D - %sD%sisplay statistics\n", h, n);
  p.con.printfCodes("         E - change pr%sE%sdefined categories\n", h, n);
  p.con.printfCodes("         F - %sF%sind a file in the database\n", h, n);
  p.con.printfCodes("         G - %sG%set a database from disk\n", h, n);
  p.con.printfCodes("         I - change %sI%sndexing disk drive\n", h, n);
  p.con.printfCodes("         L - %sL%sabel a disk on drive %c\n", h, n, p.cfg.indexRoot[0][0]);
  p.con.printfCodes("         N - re%sN%same a disk in the database\n", h, n);
  p.con.printfCodes("         O - change c%sO%snfiguration info\n", h, n);
  p.con.printfCodes("         P - %sP%srint (and sort)\n", h, n);
  p.con.printfCodes("         Q - %sQ%suit\n", h, n);
  p.con.printfCodes("         R - %sR%semove disk from database\n", h, n);
  p.con.printfCodes("         S - %sS%sort without printing (sets order for adding comments)\n", h,
                    n);
  p.con.printfCodes("         V - List %sV%solumes in database\n", h, n);
  p.con.printfCodes("         W - %sW%srite database to disk\n", h, n);
  p.con.printfCodes("         X - toggle e%sX%spert mode (don't print this menu)\n", h, n);
}

/// Q: asks first; true when the program is to end.
bool quit(program::Program& p) {
  // Unsaved changes matter only while there are files; an emptied catalogue gives no warning. The
  // same flag, inverted, chooses the default answer of the confirmation.
  bool warned = p.cat.unsaved && p.cat.fileCount() > 0;
  if (warned) p.con.printfCodes("%cWarning: in core data has not been saved to disk\n", kBell);
  return setup::confirmReturnToDos(p, console::defaultAnswerFor(!warned));
}

/// Ctrl-Q: quits at once when nothing is unsaved, else asks as Q does.
bool quitAtOnce(program::Program& p) {
  if (!p.cat.unsaved || p.cat.fileCount() == 0) {
    // Takes off the break handler that startUp installed, since this way out skips the
    // confirmation. The false that follows ends the main loop.
    p.os.installBreakHandler(nullptr);
    return false;
  }
  // quit says true to end, a handler says false, hence the negation.
  return !quit(p);
}

// The mode is a template argument so that each instance is a function of Program alone, the form
// goOn takes in the command table.
template <reports::ListMode Mode>
void listFiles(program::Program& p) {
  reports::listDirectory(p, Mode);
}

template <bool Quick>
void listVolumes(program::Program& p) {
  reports::listVolumes(p, Quick);
}

// The setting is stored as a number, so it is written as 0 or 1, and any nonzero value turns into
// 0.
void toggleExpertMode(program::Program& p) { p.cfg.expertMode = p.cfg.expertMode ? 0 : 1; }

using setup::ctrlKey;
using setup::goOn;
using setup::Needs;

/// The main menu's commands.
constexpr setup::MenuCommand kCommands[] = {
    {'A', Needs::Nothing, goOn<indexing::addDisks>},
    {'B', Needs::Files, goOn<listFiles<reports::ListMode::Backup>>},
    {'C', Needs::Files, goOn<editor::commentEditor>},
    {'D', Needs::Nothing, goOn<setup::showStatistics>},
    {'E', Needs::Nothing, goOn<setup::editCategories>},
    {'F', Needs::Files, goOn<listFiles<reports::ListMode::Find>>},
    {ctrlKey('F'), Needs::Files, goOn<listFiles<reports::ListMode::QuickFind>>},
    {'G', Needs::Nothing, goOn<setup::loadCatalogue>},
    {'I', Needs::Nothing, goOn<indexing::chooseIndexingDrives>},
    {'K', Needs::Nothing, goOn<setup::chooseCompanionSetting>},
    {'L', Needs::Nothing, goOn<indexing::labelCommand>},
    {'N', Needs::Disks, goOn<renameDisk>},
    {'O', Needs::Nothing, goOn<setup::configureByDialogue>},
    {'P', Needs::Files, goOn<listFiles<reports::ListMode::Print>>},
    {'Q', Needs::Nothing, [](program::Program& p) { return !quit(p); }},
    {ctrlKey('Q'), Needs::Nothing, quitAtOnce},
    {'R', Needs::Disks, goOn<removeDisks>},
    {'S', Needs::Files,
     [](program::Program& p) {
       // Whatever comes of the dialogue, the handler returns true and the menu comes back.
       selection::askSortOrder(p);
       return true;
     }},
    {'V', Needs::Disks, goOn<listVolumes<false>>},
    {ctrlKey('V'), Needs::Disks, goOn<listVolumes<true>>},
    {'W', Needs::Files, goOn<setup::saveCatalogue>},
    {'X', Needs::Nothing, goOn<toggleExpertMode>},
};

}  // namespace

bool startUp(program::Program& p) {
  // order holds indexes into files, so the two are emptied together.
  p.cat.files.clear();
  p.cat.order.clear();
  p.cat.volumes.clear();
  p.cat.unsaved = false;
  p.con.puts(platform::kClearScreen);
  p.con.printf("DRAVENTO disk indexing program version %s - %s\n", DRAVENTO_VERSION,
               DRAVENTO_RELEASE_DATE);

  setup::readStartClock(p, 1);
  // If the date is not confirmed the program ends here, before the break handler and the
  // configuration are set up.
  if (!setup::confirmStartDate(
          p, 1987,
          "You have not initialized the date properly.  This will mess up the\n"
          "date indexed field if you add a new disk to the database, as well\n"
          "as giving an incorrect creation date for any volume labels written.\n")) {
    return false;
  }

  // The variable's presence alone skips the question; its value is not looked at here.
  if (!p.os.environment("DRVOCNF")) {
    p.con.printf("Do you want instructions (Y/N)? ");
    if (p.con.askYesNo(console::DefaultAnswer::Yes)) showInstructions(p);
  }
  // From here on a break is reported through p.breakFlag, so the questions above run without this
  // handler.
  p.os.installBreakHandler(&p.breakFlag);
  setup::setUpCategories(p);
  setup::configureAtStartUp(p);
  return true;
}

// False ends the main loop; the table decides which function the key runs and what it needs.
bool runCommand(program::Program& p, int key) { return setup::runMenuCommand(kCommands, p, key); }

void mainLoop(program::Program& p) {
  for (;;) {
    p.con.printf("\n");
    if (!p.cfg.expertMode) printMenu(p);
    // Checked on each round, since the command just run may have used up memory.
    p.con.warnIfLowCore();
    p.con.printf("Enter option A,B,C,D,E,F,G,I,L,N,O,P,Q,R,S,V,W,X: ");
    // Clearing bit 5 folds small letters to capitals: "a", 0x61, becomes 0x41. Control codes lie
    // below that bit and pass unchanged, so Ctrl-F stays 6 and keeps its own entry in the table.
    int key = p.os.readKeyNoEcho() & 0xDF;
    if (key > 31) {
      p.con.printf("%c\n", key);
    } else {
      // Adding 64 gives the letter of a control code: 6 is shown as ^F.
      p.con.printf("^%c\n", key + 64);
    }
    if (!runCommand(p, key)) return;
  }
}

// runMenuProgram is given both steps as functions: startUp can refuse to go on by returning false,
// and mainLoop returns once a command has ended the program.
int runDravento(platform::Platform& os) { return setup::runMenuProgram(os, startUp, mainLoop); }

}  // namespace dravento
