/*
 * Shows the configuration and changes it by question and answer. dialogueLoop alternates between
 * showConfiguration and one round of changes, which is either a configuration file read in or the
 * full run of askQuestions, until the user wants no more. Answers go straight into p.cfg, with the
 * current value as the default for most questions, so a run cannot be undone as a whole. offerSave
 * is a separate step that writes the record to a file.
 */
#include "setup/config_dialogue.h"

#include <algorithm>
#include <cstring>

#include "catalogue/resolve_file_name.h"
#include "config/date_style.h"
#include "config/text_field.h"
#include "indexing/drive_setup.h"
#include "program/program.h"
#include "selection/file_pattern.h"
#include "setup/color_chooser.h"
#include "setup/colors.h"
#include "setup/companion_setting.h"
#include "setup/config_file.h"
#include "setup/size_limits.h"

namespace setup {

namespace {

/// A line of the display that depends on one flag.
void either(program::Program& p, int16_t flag, const char* yes, const char* no) {
  p.con.puts(flag ? yes : no);
}

/// Asks yes/no with the flag as the default and stores the answer.
void askFlag(program::Program& p, const char* prompt, int16_t& flag) {
  p.con.puts(prompt);
  // Any non-zero flag counts as yes, but only 0 or 1 is stored: accepting the default on a flag of
  // 5 leaves 1.
  flag = p.con.askYesNo(console::defaultAnswerFor(flag != 0)) ? 1 : 0;
}

/// Asks a number with the value as the default; the low 16 bits are kept.
uint16_t askWord(program::Program& p, const char* prompt, long current) {
  p.con.puts(prompt);
  // Typing 65616 gives 80, since 65536 is dropped.
  return static_cast<uint16_t>(p.con.askNumber(current));
}

/// Asks a table size. A number above the highest allowed is cut, with a note
/// if asked; one below `lowest` is raised to it.
uint16_t askLimit(program::Program& p, const char* prompt, uint16_t current, uint16_t lowest,
                  bool sayLimited) {
  p.con.printf("%s", prompt);
  long typed = p.con.askNumber(current);
  uint16_t value = tableLimit(typed, lowest);
  // Typing exactly the highest size also yields kMaxTableSize, but nothing was cut then, so the
  // note is left out.
  if (value == kMaxTableSize && typed != kMaxTableSize && sayLimited) {
    p.con.printf("Limited to %d\n", static_cast<int>(value));
  }
  return value;
}

/// Asks for a configuration file name, completed from the current one;
/// false when the user pressed ESC.
bool askFileName(program::Program& p) {
  p.con.printf("Enter configuration file name\n     (default is %s): ",
               p.cfg.configFileName.c_str());
  std::optional<std::string> typed = p.con.readInputLine(60, true);
  // The abort flag is picked up right after the read it belongs to.
  bool aborted = p.con.inputAborted;
  std::optional<std::string> name =
      catalogue::resolveFileName(std::move(typed), p.cfg.configFileName, "");
  // The name goes into the record, and the callers take it from there. If resolveFileName gives
  // none, the old name stays and, without ESC, the result is still true, so the callers go on with
  // the old name.
  if (name) p.cfg.configFileName = *name;
  return !aborted;
}

void showPrintedItems(program::Program& p) {
  const config::ConfigRecord& c = p.cfg;
  p.con.printf("  Information printed for each file:\n    Name");
  // Each text brings its own comma or line break, so the items that are on simply follow "Name" in
  // this order.
  const struct {
    int16_t flag;
    const char* text;
  } items[] = {
      {c.flagDuplicates, ", dup. flag"}, {c.printSize, ", size"},
      {c.printDate, ", date"},           {c.printTime, ", time"},
      {c.printSeconds, " (with secs)"},  {c.printVolume, ", volume"},
      {c.printSubdir, ", subdirectory"}, {c.printArcName, "\n    .ARC file name"},
      {c.printComment, ", comment"},     {c.printCategory, ", category"},
  };
  for (const auto& item : items) {
    if (item.flag) p.con.puts(item.text);
  }
  p.con.printf("\n");
}

void showExceptions(program::Program& p) {
  const config::ConfigRecord& c = p.cfg;
  // A larger count in the record would take the loop past the last slot that enterExceptionList
  // can fill.
  uint16_t count = std::min(c.exceptionCount, config::kMaxExceptions);
  if (count == 0) {
    p.con.printf("Exception list is empty\n");
    return;
  }
  p.con.printf("  Exceptions list: ");
  for (uint16_t i = 0; i < count; ++i) {
    // Four patterns go on a line. The 19 blanks match the width of "  Exceptions list: ", so the
    // fifth pattern stands under the first.
    if (i > 0 && i % 4 == 0) p.con.printf("\n%19s", " ");
    p.con.printf("%s.%s ", c.exceptionName[i].data(), c.exceptionExt[i].data());
  }
  p.con.printf("\n");
}

/// Reads another configuration file named by the user.
void readConfigurationFile(program::Program& p) {
  if (askFileName(p)) readConfiguration(p, p.cfg.configFileName);
}

}  // namespace

void showConfiguration(program::Program& p) {
  const config::ConfigRecord& c = p.cfg;
  p.con.printf("\nCurrent configuration info:\n");
  p.con.printf("  Disks to be indexed will be read alternately from drive(s) %c and %c\n",
               c.indexRoot[0][0], c.indexRoot[1][0]);
  // The numbers line up on the right: "  Limit of " is 11 columns, and 5 more make the 16 used on
  // the next two lines.
  p.con.printf("  Limit of %5d files\n%16d disks\n%16d subdirectories\n",
               static_cast<int>(c.maxFiles), static_cast<int>(c.maxDisks),
               static_cast<int>(c.maxSubdirs));
  either(p, c.extractArc, "  Information will be extracted from .ARC files\n",
         "  Information will not be extracted from .ARC files\n");
  either(p, c.makeBakFiles, "  .BAK files will be created if necessary\n",
         "  .BAK files will not be created\n");
  p.con.printf("  Printer is %d columns wide with %d printable lines per page\n",
               static_cast<int>(c.printerWidth), static_cast<int>(c.printerLines));
  if (c.oneLine) {
    p.con.printf("  All information will be printed on one line if possible\n");
    if (c.truncateLines) p.con.printf("  Long lines will be truncated\n");
  } else {
    p.con.printf("  Comments and categories, if printed, will be on separate lines\n");
  }
  showPrintedItems(p);
  // A style outside 0 to 2 is shown as style 0, since it would otherwise index past the names.
  int style = c.dateStyle >= 0 && c.dateStyle <= 2 ? c.dateStyle : 0;
  p.con.printf("  Dates are printed as %s\n", config::kDateStyleNames[style]);
  either(p, c.pauseAtPageEnd, "  Printing will pause at page breaks\n",
         "  Printing will not pause at page breaks\n");
  either(p, c.expertMode, "  Menu display off (expert mode)\n",
         "  Menu display on (non-expert mode)\n");
  either(p, c.ibmPfLayout, "  PF key layout matches IBM PC\n", "  Alternate PF key layout\n");
  // Each string switches the colours for the words after it; the last one returns to normal for
  // the lines that follow.
  p.con.printfCodes("  Screen colors: %s Normal text %s Highlights %s Status %s\n",
                    p.con.sgrNormal(), p.con.sgrHighlight(), p.con.sgrStatus(), p.con.sgrNormal());
  showExceptions(p);
  showCompanionSetting(p);
}

void askQuestions(program::Program& p) {
  config::ConfigRecord& c = p.cfg;
  indexing::chooseIndexingDrives(p);
  // Only this limit announces that it was cut. The subdirectory limit below has a floor of
  // kMinSubdirs, while the other two may go down to 0.
  c.maxFiles = askLimit(p, "Enter max number of files", c.maxFiles, 0, true);
  c.maxDisks = askLimit(p, "Enter max number of disks", c.maxDisks, 0, false);
  c.maxSubdirs =
      askLimit(p, "Enter max number of subdirectories", c.maxSubdirs, kMinSubdirs, false);
  askFlag(p, "Do you want to extract info from .ARC files? ", c.extractArc);
  askFlag(p, "Do you want to create .BAK files? ", c.makeBakFiles);
  c.printerWidth =
      static_cast<int16_t>(askWord(p, "Enter printer width (columns)", c.printerWidth));
  c.printerLines = static_cast<int16_t>(
      askWord(p, "Enter (printable) lines per page on printer", c.printerLines));
  askFlag(p, "Print all info on the same line if possible? ", c.oneLine);
  // Truncation matters only for one-line printing. Without it the question is skipped and the old
  // answer stays in the record.
  if (c.oneLine) askFlag(p, "Truncate long lines? ", c.truncateLines);
  askFlag(p, "Pause at end of page? ", c.pauseAtPageEnd);
  askFlag(p, "Flag duplicate file names? ", c.flagDuplicates);
  askFlag(p, "Print file sizes? ", c.printSize);
  askFlag(p, "Print file update dates? ", c.printDate);
  // Time depends on date, and seconds on time. A no clears everything that depends on it, so
  // showPrintedItems cannot list " (with secs)" without ", time" after these questions.
  if (c.printDate) {
    askFlag(p, "Include time? ", c.printTime);
    if (c.printTime) {
      askFlag(p, "Include seconds? ", c.printSeconds);
    } else {
      c.printSeconds = 0;
    }
  } else {
    c.printTime = c.printSeconds = 0;
  }
  askFlag(p, "Print volume name? ", c.printVolume);
  askFlag(p, "Print subdirectory names? ", c.printSubdir);
  askFlag(p, "Print .ARC file name for members of .ARC file? ", c.printArcName);
  askFlag(p, "Print comments? ", c.printComment);
  askFlag(p, "Print categories? ", c.printCategory);
  for (;;) {
    p.con.printf("Date style, 0=%s, 1=%s, 2=%s? ", config::kDateStyleNames[0],
                 config::kDateStyleNames[1], config::kDateStyleNames[2]);
    uint16_t style = static_cast<uint16_t>(p.con.askNumber(c.dateStyle));
    // The number is cut to 16 bits first, so -1 becomes 65535 and is refused.
    if (style <= 2) {
      config::setDateStyle(c, static_cast<int16_t>(style));
      break;
    }
    // After a refused number the question comes back with style 0 as its default.
    c.dateStyle = 0;
  }
  askFlag(p, "Start in expert mode (menu display off)? ", c.expertMode);
  askFlag(p, "PF key layout matching IBM PC? ", c.ibmPfLayout);
  p.con.printf("Do you want to change the exception list? ");
  if (p.con.askYesNo(console::DefaultAnswer::No)) enterExceptionList(p);
  p.con.printf("Do you want to change the screen colors? ");
  if (p.con.askYesNo(console::DefaultAnswer::No)) {
    chooseColors(p);
    // The chooser changes only the colour fields. Without this call the escape strings would still
    // hold the old colours.
    buildColors(p);
  }
}

void enterExceptionList(program::Program& p) {
  config::ConfigRecord& c = p.cfg;
  p.con.printf("Enter new exception list (one per line)\n");
  // The old list is gone before the first pattern is asked for, so ending the input at once leaves
  // an empty list. The slots are zeroed as well, so no old text remains beyond the new count.
  c.exceptionCount = 0;
  for (auto& name : c.exceptionName) name.fill(0);
  for (auto& ext : c.exceptionExt) ext.fill(0);
  while (c.exceptionCount < config::kMaxExceptions) {
    std::string name, ext;
    // The list ends when no pattern is given or when all kMaxExceptions slots are taken. The count
    // goes up only after both parts are stored, so it never covers a half-filled slot.
    if (!selection::askFilePattern(p.con, name, ext)) break;
    config::setText(c.exceptionName[c.exceptionCount], name);
    config::setText(c.exceptionExt[c.exceptionCount], ext);
    ++c.exceptionCount;
  }
}

// Every round starts with the full display, so the user sees the outcome of the last change before
// deciding again. ENTER takes No and leaves.
void dialogueLoop(program::Program& p) {
  for (;;) {
    showConfiguration(p);
    p.con.printf("\nDo you want to make any changes or read in a configuration file? ");
    if (!p.con.askYesNo(console::DefaultAnswer::No)) return;
    p.con.printf("\nRead a configuration file? ");
    if (p.con.askYesNo(console::DefaultAnswer::No)) {
      readConfigurationFile(p);
    } else {
      askQuestions(p);
    }
  }
}

void offerSave(program::Program& p) {
  p.con.printf("\nDo you want to save configuration info? ");
  if (!p.con.askYesNo(console::DefaultAnswer::No)) return;
  // ESC at the name prompt skips the writing. Otherwise the name just stored by askFileName is the
  // one written to, and it is the default next time.
  if (askFileName(p)) writeConfiguration(p, p.cfg.configFileName);
}

}  // namespace setup
