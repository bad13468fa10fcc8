#pragma once
// One entry of a file listing: its placement (how many lines it takes, where
// its comment and category go) and its text. The directory listing lays
// entries out into the printer width and writes them to a stream; the
// multi-column listing lays them out into a column width and writes them into
// its page image. Both share this code through EntryGeometry and EntrySink.
//
// Use, per selected file F:
//   EntryPlan plan = planEntry(p, F, base, geometry);   // base = baseWidth(p.cfg)
//   line count += plan.lines;  ... page or column break test ...
//   writeEntry(sink, p, F, plan, geometry, previousListed);

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/config_record.h"
#include "platform/composed_output.h"
#include "platform/output.h"

namespace program {
struct Program;
}  // namespace program

namespace reports {

/// The widths an entry is laid out into.
struct EntryGeometry {
  /// The width every placement and truncation test compares with:
  /// `printerWidth` for the directory listing, the column width for the
  /// multi-column listing.
  int width = 80;
  /// Running width of a comment on a line of its own: its length plus this
  /// (5 in the directory listing, 2 in a column).
  uint16_t commentLineExtra = 5;
  /// Running width of a category on a line of its own: its length plus this
  /// (7 in the directory listing, 4 in a column).
  uint16_t categoryLineExtra = 7;

  /// The directory listing: printer width, own lines indented by three blanks.
  static EntryGeometry forPrinter(int printerWidth) { return {printerWidth, 5, 7}; }
  /// A column of the multi-column listing: own lines start at the slot's
  /// beginning.
  static EntryGeometry forColumn(int columnWidth) { return {columnWidth, 2, 4}; }
};

/// Where an entry's comment or category line begins, or where it ends.
enum class EntryBreak : uint8_t { OwnLine, End };

/// One entry as writeEntry composes it before it goes to its sink in one
/// piece: the text (the program's own and data apart, as the sink needs)
/// and where the text breaks for an own line and at the end, unless the
/// sink spells the breaks as text of its own.
struct EntryText {
  platform::ComposedOutput text;
  std::vector<std::pair<size_t, EntryBreak>> breaks;  // offsets into text
};

/// Where the text of entries goes. writeEntry composes an entry and hands
/// it over in one take(), which passes its text through the Output
/// interface (writeBytes/writeData, appended to the current line) and its
/// two kinds of line change through the two calls below. Every call returns
/// false on a write error.
class EntrySink : public platform::Output {
 public:
  /// A comment or category goes on a line of its own: the directory listing
  /// writes "\n   " (line end and three blanks); a column moves to the
  /// beginning of its next slot.
  virtual bool startOwnLine() = 0;
  /// The entry is complete: the directory listing writes "\n"; a column ends
  /// its line at the column width and moves to the next slot.
  virtual bool endEntry() = 0;
  /// The text a break is written as, when a sink writes it as text (the
  /// directory listing: "\n   " and "\n"); nullptr when it is a move of
  /// the sink's own (a column's next slot).
  virtual const char* breakText(EntryBreak) const { return nullptr; }
  /// The most bytes of one line of an entry the sink keeps: the rest of the
  /// line is dropped, so writeEntry need not compose it (a column keeps its
  /// width). No limit unless a sink says so.
  virtual size_t lineWidth() const { return SIZE_MAX; }
  /// Takes one composed entry: its text between the breaks as writeBytes
  /// and writeData would, and each break as startOwnLine or endEntry.
  virtual bool take(const EntryText& entry);
  /// The reused buffer writeEntry composes an entry in.
  EntryText& composing() { return composing_; }

 private:
  EntryText composing_;
};

/// An EntrySink over a stream, as the directory listing writes entries:
/// each entry goes to the stream in one write, its line changes included.
class StreamEntrySink : public EntrySink {
 public:
  explicit StreamEntrySink(platform::Output& out) : out_(out) {}
  bool writeBytes(const char* data, size_t n) override { return out_.writeBytes(data, n); }
  bool writeData(const char* data, size_t n) override { return out_.writeData(data, n); }
  bool keepsDataApart() const override { return out_.keepsDataApart(); }
  bool startOwnLine() override { return out_.puts("\n   ") >= 0; }
  bool endEntry() override { return out_.puts("\n") >= 0; }
  const char* breakText(EntryBreak b) const override {
    return b == EntryBreak::OwnLine ? "\n   " : "\n";
  }
  bool take(const EntryText& entry) override { return entry.text.writeTo(out_); }

 private:
  platform::Output& out_;
};

/// What planEntry decided for one entry.
struct EntryPlan {
  /// Lines the entry takes: 1, plus 1 for a comment and 1 for a category on
  /// lines of their own. Add this to the line count before the break test;
  /// after a page or column break add it again to the fresh count.
  uint16_t lines = 1;
  /// The comment goes on a line of its own.
  bool commentOwnLine = false;
  /// The category goes on a line of its own (a category that fits behind an
  /// own-line comment shares the comment's line: then this is false).
  bool categoryOwnLine = false;
  /// The running width after placement; writeEntry goes on from it when it
  /// cuts comments and categories (`truncateLines`).
  uint16_t runningWidth = 0;
};

/// The base width of every entry from the print settings: 13, +1 for
/// `flagDuplicates`, +8 for `printSize`, +10 for `printDate` (and +7 for
/// `printTime`, +3 more for `printSeconds`), +12 for `printVolume`.
uint16_t baseWidth(const config::ConfigRecord& cfg);

/// Places the entry of file `file`: the running width starts at `base`, adds
/// the subdirectory (path length + 1) and the archive name (name length + 6,
/// + 2 without `printSubdir`), then places the comment (behind the line when
/// `oneLine` is on and it fits in `geometry.width`, else on its own line) and
/// the category the same way. Without a comment/category, with
/// `printComment`/`printCategory` off, or with `truncateLines` on, nothing is
/// put on an own line.
EntryPlan planEntry(const program::Program& p, uint16_t file, uint16_t base,
                    const EntryGeometry& geometry);

/// Writes the entry of file `file` into `sink`: name and extension, the
/// duplicate flag, size, date (its parts in `dateOrder`), time,
/// seconds, volume, subdirectory, archive name, comment and category (on
/// their own lines as `plan` says; cut at `geometry.width` with
/// `truncateLines`), then endEntry(). `previousListed` is the file listed
/// just before in this listing (none at the start); it becomes `file`.
/// Returns false on a write error.
bool writeEntry(EntrySink& sink, const program::Program& p, uint16_t file, EntryPlan& plan,
                const EntryGeometry& geometry, std::optional<uint16_t>& previousListed);

/// The column-heading line without its line end: "  File name ", then " ",
/// "    Size", "     Last updated   " / "    Last updated " / "   Updated",
/// "  Disk volume", " Subdirectory", each only when its setting is on.
std::string columnHeadings(const config::ConfigRecord& cfg);

}  // namespace reports
