#pragma once
// Expected screen texts shared by the configuration tests.

#include <string>

#include "platform/screen_code.h"

namespace dialogue_text {

constexpr const char* kNormal = "\x1b[0;0;37;40m";
constexpr const char* kHighlight = "\x1b[0;1;37;40m";
constexpr const char* kStatus = "\x1b[0;7;30;47m";
inline const std::string kClear = platform::kClearScreen.text();

/// A yes/no answer: the default under the cursor, the echoed key, a line end.
inline std::string yn(char shown, const std::string& typed) {
  return std::string(1, shown) + "\b" + typed + "\n";
}

/// A number answer: the default shown in eight columns, then what was typed.
inline std::string number(const std::string& shownDefault, const std::string& typed) {
  std::string shown = shownDefault;
  shown.resize(8, ' ');
  return ": " + shown + "\x1b[8D" + (typed.empty() ? "" : "\x1b[K" + typed) + "\n";
}

/// The display of the record with every start-up default (large memory).
inline std::string defaultDisplay() {
  return std::string(
             "\nCurrent configuration info:\n"
             "  Disks to be indexed will be read alternately from drive(s) A and A\n"
             "  Limit of  3000 files\n"
             "             300 disks\n"
             "             600 subdirectories\n"
             "  Information will not be extracted from .ARC files\n"
             "  .BAK files will be created if necessary\n"
             "  Printer is 80 columns wide with 66 printable lines per page\n"
             "  All information will be printed on one line if possible\n"
             "  Information printed for each file:\n"
             "    Name, size, date, time (with secs), volume, subdirectory\n"
             "    .ARC file name, comment, category\n"
             "  Dates are printed as mm/dd/yy\n"
             "  Printing will not pause at page breaks\n"
             "  Menu display on (non-expert mode)\n"
             "  PF key layout matches IBM PC\n"
             "  Screen colors: ") +
         kNormal + " Normal text " + kHighlight + " Highlights " + kStatus + " Status " + kNormal +
         "\n"
         "  Exceptions list: COMMAND.COM \n";
}

constexpr const char* kChanges =
    "\nDo you want to make any changes or read in a configuration file? ";
constexpr const char* kReadFile = "\nRead a configuration file? ";
constexpr const char* kSave = "\nDo you want to save configuration info? ";
constexpr const char* kFileName = "Enter configuration file name\n     (default is %s): ";

inline std::string fileNamePrompt(const std::string& current) {
  return "Enter configuration file name\n     (default is " + current + "): ";
}

}  // namespace dialogue_text
