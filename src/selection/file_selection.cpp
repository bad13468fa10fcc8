/*
 * Asks for the selection criteria and then tests single files against them, with the program's
 * SelectionCriteria as the state both halves share. The dialogue takes the list of criterion
 * numbers, marks each as active when its turn comes and asks for its value at once. The per-file
 * test looks at the active criteria alone, and a file must pass them all. Its answers are
 * meaningful only after a dialogue that returned true, because an abandoned one can leave the
 * criteria half replaced.
 */
#include "selection/file_selection.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/screen_code.h"
#include "program/program.h"
#include "selection/file_pattern.h"
#include "selection/number_list.h"
#include "selection/wild_match.h"

namespace selection {

namespace {
using platform::kBell;

/// Room for a date answer: MM/DD/YYYY and the terminator.
constexpr uint16_t kDateAnswerSize = 11;
/// The years a packed date holds.
constexpr int kFirstPackedYear = 1980;
// Month and day take the low nine bits of the 16, which leaves seven for the year: 0 to 127.
constexpr int kLastPackedYear = 1980 + 127;

// A typed MM/DD/YY date, packed; a missing part counts as 0. A year of four
// digits is that year; a shorter one is 19xx, or 20xx below 80. A year before
// the first a packed date holds packs below every date, one after the last
// above every date, so that a range reaching beyond them still selects.
uint16_t packTypedDate(const std::string& text) {
  std::vector<int> parts = readSlashList(text);
  parts.resize(3, 0);
  int month = parts[0], day = parts[1], year = parts[2];
  // 87 becomes 1987, 80 becomes 1980, and 79 becomes 2079. A year left out is 0 here and so
  // becomes 2000.
  if (year < 1000) year += year < 80 ? 2000 : 1900;
  if (year < kFirstPackedYear) return 0;
  if (year > kLastPackedYear) return 0xFFFF;
  // The year lies above the month and the month above the day, so comparing the packed numbers
  // compares the dates. 1/6/87 gives 7 << 9 | 1 << 5 | 6 = 3622.
  return static_cast<uint16_t>(((year - kFirstPackedYear) << 9) | (month << 5) | (day & 31));
}

// Reads one date answer into `out`; false when no string came back.
bool askDate(console::Console& con, const char* prompt, uint16_t& out) {
  con.puts(prompt);
  std::optional<std::string> answer = con.readInputLine(kDateAnswerSize, true);
  if (!answer) return false;
  out = packTypedDate(*answer);
  return true;
}

// Criteria 4 and 7: an empty line stores none, ESC abandons.
bool askOptionalPattern(console::Console& con, const char* prompt,
                        std::optional<std::string>& out) {
  con.puts(prompt);
  out = con.readInputLine(20, true);
  // An empty line and ESC both come back without a string; inputAborted is what tells them apart.
  return out || !con.inputAborted;
}

// Criteria 4 and 7 on one file's text.
bool optionalPatternMatches(const catalogue::Catalogue& cat,
                            const std::optional<std::string>& pattern, catalogue::TextId text) {
  if (!pattern && !text) return true;
  // With text on one side only there is no match: even "*" refuses a file without a category or
  // comment.
  if (!pattern || !text) return false;
  return wildMatch(pattern->c_str(), cat.c_str(text));
}

// Asks the value of criterion n; false when the dialogue is abandoned.
bool askCriterion(program::Program& p, int n) {
  program::SelectionCriteria& sel = p.sel;
  console::Console& con = p.con;
  switch (n) {
    case 1:
      con.printf("Enter file selection spec: ");
      return askFilePattern(con, sel.namePattern, sel.extPattern);
    case 2:
      con.printf("Enter subdirectory name (with leading \\): ");
      sel.dirPattern = con.readInputLine(60, true);
      return sel.dirPattern.has_value();
    case 3:
      con.printf("Enter disk name: ");
      sel.diskPattern = con.readInputLine(12, true);
      if (!sel.diskPattern) return false;
      // The line holds at most 11 characters, so this only pads: "DISK1" gains six blanks.
      sel.diskPattern->resize(11, ' ');
      return true;
    case 4:
      return askOptionalPattern(
          con, "Enter category (* matches any, return matches none): ", sel.categoryPattern);
    case 5:
      // The latest date is asked for only once the earliest is in; abandoning the second question
      // leaves the first answer stored.
      return askDate(con, "Enter earliest date (MM/DD/YY): ", sel.earliestDate) &&
             askDate(con, "Enter latest date (MM/DD/YY): ", sel.latestDate);
    case 6:
      con.printf("Enter minimum size: ");
      sel.minSize = static_cast<uint32_t>(con.askNumber(0));
      con.printf("Enter maximum file size: ");
      // ENTER takes the number offered, so two bare ENTERs select sizes from 0 to 1000000, not
      // files of every size.
      sel.maxSize = static_cast<uint32_t>(con.askNumber(1000000));
      return true;
    case 7:
      return askOptionalPattern(
          con, "Enter comment (* matches any, return matches none): ", sel.commentPattern);
    case 8:
      con.printf("Configured exceptions will be excluded\n");
      return true;
    default:
      return true;
  }
}
}  // namespace

bool askSelection(program::Program& p, bool quick) {
  program::SelectionCriteria& sel = p.sel;
  // These are cleared in quick mode too. The other values may stay, since the test reads them only
  // for an active criterion, whose question has then been asked afresh.
  sel.dirPattern.reset();
  sel.diskPattern.reset();
  sel.categoryPattern.reset();
  sel.commentPattern.reset();

  if (!quick) {
    p.con.printf(
        "\nAvailable selection options (* and ? wildcards allowed in names):\n"
        "   1 - file name and extension   5 - date range\n"
        "   2 - subdirectory name         6 - size range\n"
        "   3 - disk name                 7 - comment\n"
        "   4 - category                  8 - exclude configured exceptions\n"
        "Enter list of desired options, 0 for all files, ENTER to abort:\n");
    std::optional<std::string> line = p.con.readInputLine(20, true);
    if (!line) return false;
    // The limit keeps the copy below within the eight entries of options, and the clamping to 16
    // bits lets each number survive the cast.
    std::vector<int> list = readNumberList(*line, sel.options.size());
    sel.optionCount = static_cast<uint16_t>(list.size());
    for (size_t i = 0; i < list.size(); ++i) sel.options[i] = static_cast<int16_t>(list[i]);
  }
  // Reached when the line does not start with a number, as with "X" or ",1", or when quick mode
  // finds an empty list. A typed 0 counts as one entry and passes.
  if (sel.optionCount == 0) {
    p.con.sayWhat();
    return false;
  }

  sel.active.fill(false);
  // Numbers are checked as their turn comes, so "1,9" asks for the file spec before it refuses the
  // 9. A number given twice is asked twice, and the later answer replaces the earlier.
  for (uint16_t i = 0; i < sel.optionCount && i < sel.options.size(); ++i) {
    int n = sel.options[i];
    if (n < 0 || n > 8) {
      p.con.printfCodes("%cIllegal selection option %d\n", kBell, n);
      return false;
    }
    // 0 sets no flag, so a list of just 0 leaves nothing to test and selects every file.
    if (n > 0) sel.active[static_cast<size_t>(n)] = true;
    if (!askCriterion(p, n)) return false;
  }
  return true;
}

bool isSelected(program::Program& p, uint16_t index) {
  const catalogue::Catalogue& cat = p.cat;
  const catalogue::FileEntry& f = cat.file(index);

  const program::SelectionCriteria& sel = p.sel;
  if (sel.optionCount == 0) return true;
  const auto& on = sel.active;

  if (on[1] &&
      !(wildMatch(sel.namePattern.c_str(), f.name) && wildMatch(sel.extPattern.c_str(), f.ext))) {
    return false;
  }
  if (on[2]) {
    // A member's own dir names its archive, not a directory, so the path has to come from the
    // holder.
    const catalogue::FileEntry& holder = cat.holder(index);
    const char* path = holder.dir < cat.dirCount() ? catalogue::dirPath(cat, holder.dir) : nullptr;
    if (!sel.dirPattern || !path || !wildMatch(sel.dirPattern->c_str(), path)) return false;
  }
  if (on[3]) {
    uint16_t v = f.volumeIndex();
    if (!sel.diskPattern || v >= cat.volumeCount() ||
        !wildMatch(sel.diskPattern->c_str(), cat.volume(v).name)) {
      return false;
    }
  }
  if (on[4] && !optionalPatternMatches(cat, sel.categoryPattern, f.category)) return false;
  // Both ends belong to the range; an earliest date after the latest selects nothing.
  if (on[5] && (f.date < sel.earliestDate || f.date > sel.latestDate)) return false;
  if (on[6] && (f.size < sel.minSize || f.size > sel.maxSize)) return false;
  if (on[7] && !optionalPatternMatches(cat, sel.commentPattern, f.comment)) return false;
  if (on[8]) {
    const config::ConfigRecord& cfg = p.cfg;
    // One matching name and extension pair is enough to exclude the file. The second bound keeps a
    // configured count larger than the table from reading past it.
    for (uint16_t i = 0; i < cfg.exceptionCount && i < cfg.exceptionName.size(); ++i) {
      if (wildMatch(cfg.exceptionName[i].data(), f.name) &&
          wildMatch(cfg.exceptionExt[i].data(), f.ext)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace selection
