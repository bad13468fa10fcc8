/*
 * Joins two catalogue files by copying their records one after another, without loading them into
 * catalogue tables. Each input is read whole and its header checked; then the merged header, all
 * volumes, all subdirectories and all files, the first input's before the second's, are gathered
 * in one string. Only the complete string goes to the scratch file, which then gets the output
 * name. Each reader keeps its place between the passes, so the passes must follow the order of the
 * records in the files.
 */
#include "volmerge/merge.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_codec.h"
#include "catalogue/safe_save.h"
#include "console/console.h"
#include "platform/byte_cursor.h"
#include "platform/file_contents.h"
#include "platform/version.h"
#include "volmerge/record_copier.h"

namespace volmerge {

namespace {

using VolumeName = std::array<char, 12>;

/// One input catalogue: its bytes, where the copy has got to in them, and
/// the counts of its header.
struct Input {
  platform::FileBytes bytes;
  // Looks into the bytes above, so they must stay in place while it is used; empty until openInput
  // has read the file.
  std::optional<platform::ByteCursor> reader;
  catalogue::CatalogueCounts counts;
};

/// One run of the merge.
class Merge {
 public:
  explicit Merge(platform::Platform& os) : os_(os), con_(os) {
    // Names piped in that end before an answer are no answer: the merge
    // stops with its message and status instead of ending as if done.
    con_.endOfInputIsEmptyLine = true;
  }

  int run() {
    con_.printf("DRAVENTO database merging utility version %s - %s\n", DRAVENTO_VERSION,
                DRAVENTO_RELEASE_DATE);
    if (!openInput("Enter name of first input database: ", first_)) return readError();
    if (!openInput("Enter name of second input database: ", second_)) return readError();
    // Needs the counts of both headers, and comes before the output name is asked for, so a
    // refused merge makes no file.
    refuseOversizedMerge();
    try {
      // One slot for each disk of both inputs, filled by copyVolume. Running out of memory here
      // still comes before the scratch file exists.
      names_.resize(static_cast<size_t>(first_.counts.volumes) + second_.counts.volumes);
    } catch (const std::bad_alloc&) {
      con_.fatalStop("Out of memory!");
    }
    openOutput();
    return copyAll();
  }

 private:
  /// Asks for an input name, opens it and reads its header; false on a read error.
  bool openInput(const char* prompt, Input& in) {
    con_.puts(prompt);
    std::optional<std::string> name = con_.readInputLine(60, true);
    if (!name) con_.fatalStop("Need a file name!");
    std::unique_ptr<platform::File> file = os_.open(*name, platform::OpenMode::Read);
    if (!file) con_.fatalStop("Can't open file");
    in.bytes = platform::readToEnd(*file);
    file->close();
    in.reader.emplace(in.bytes.view());
    bool release1 = false;
    // A header cut short is a read error and ends with kMergeFailed; a file that is no catalogue
    // stops the program at once.
    switch (catalogue::readHeaderLines(*in.reader, release1)) {
      case catalogue::HeaderRead::Ok:
        break;
      case catalogue::HeaderRead::ReadError:
        return false;
      case catalogue::HeaderRead::NotCatalogue:
        con_.fatalStop("Not a DRAVENTO database!");
    }
    if (release1) {
      con_.printf("This is a release 1 database.  It must be loaded and resaved by\n");
      con_.printf("any DRAVENTO 2.xx or 3.xx version to convert it to a form which this\n");
      con_.printf("routine can handle.\n");
      con_.fatalStop("Bad version");
    }
    if (!catalogue::readCounts(*in.reader, in.counts)) return false;
    con_.printf("%d disks, %d subdirectories, %d files\n", in.counts.volumes, in.counts.dirs,
                in.counts.files);
    return true;
  }

  /// The merged counts must fit in 16 bits (0xFFFF reads as an error) and
  /// every volume index must stay below the ARC member bit.
  void refuseOversizedMerge() {
    // The sums are wider than the 16-bit counts: 0x8000 and 0x8000 files give 65536 here, not 0.
    const unsigned long volumes =
        static_cast<unsigned long>(first_.counts.volumes) + second_.counts.volumes;
    // Both inputs have a root and the output keeps one: 2 and 3 subdirectories give 4.
    const unsigned long dirs =
        static_cast<unsigned long>(first_.counts.dirs) + second_.counts.dirs - 1;
    const unsigned long files =
        static_cast<unsigned long>(first_.counts.files) + second_.counts.files;
    // 32768 disks take the indexes 0 to 0x7FFF; one more would need 0x8000, which is the member
    // bit itself.
    if (volumes > 0x8000 || dirs >= 0xFFFF || files >= 0xFFFF) {
      con_.fatalStop(
          "Merged database too large: %lu disks (32768 max), %lu subdirectories (65534 max), "
          "%lu files (65534 max)",
          volumes, dirs, files);
    }
  }

  /// Asks for the output name and creates the scratch file it is written to.
  void openOutput() {
    con_.printf("Enter name for merged database: ");
    std::optional<std::string> name = con_.readInputLine(60, true);
    if (!name) con_.fatalStop("Need an output file name");
    // Anything under the name (a file, a directory, a link) is left alone.
    if (os_.nameTaken(*name)) {
      con_.fatalStop("File already exists");
    }
    output_ = catalogue::SafeSave::begin(os_, *name);
    if (!output_) con_.fatalStop("Can't open output file");
  }

  int copyAll() {
    std::string w;
    // The casts lose nothing, as refuseOversizedMerge has kept each sum below 0xFFFF.
    catalogue::writeHeader(
        w, catalogue::CatalogueCounts{
               static_cast<uint16_t>(first_.counts.volumes + second_.counts.volumes),
               static_cast<uint16_t>(first_.counts.dirs + second_.counts.dirs - 1),
               static_cast<uint16_t>(first_.counts.files + second_.counts.files)});

    // Runs on across both inputs while i starts again, so the second input's names follow the
    // first's in names_.
    size_t k = 0;
    for (Input* in : {&first_, &second_}) {
      for (uint16_t i = 0; i < in->counts.volumes; ++i, ++k) {
        if (!copyVolume(*in->reader, w, names_[k].data()).ok()) return readError();
      }
    }
    reportDuplicates();

    const IndexShift none;
    // Added to the second input's indexes. After a first input of 2 disks and 3 files, disk 1
    // becomes 3, and a member's archive index 2 becomes 5.
    IndexShift shift;
    shift.volumes = first_.counts.volumes;
    shift.files = first_.counts.files;
    // One less than the count, because the second root is not copied: after 2 subdirectories, the
    // second input's entry 1 becomes 2.
    shift.subdirs = static_cast<uint16_t>(first_.counts.dirs - 1);
    for (uint16_t i = 0; i < first_.counts.dirs; ++i) {
      if (!copySubdirectory(*first_.reader, w, none, false).ok()) return readError();
    }
    for (uint16_t i = 0; i < second_.counts.dirs; ++i) {
      // Entry 0 is the second input's root. It must be read to move the reader on, but the output
      // already has its root.
      if (!copySubdirectory(*second_.reader, w, shift, i == 0).ok()) return readError();
    }
    for (uint16_t i = 0; i < first_.counts.files; ++i) {
      if (!copyFile(*first_.reader, w, none).ok()) return readError();
    }
    for (uint16_t i = 0; i < second_.counts.files; ++i) {
      if (!copyFile(*second_.reader, w, shift).ok()) return readError();
    }
    // The one write of the output, made after the last point where reading can fail.
    switch (output_->write(w)) {
      case catalogue::SaveOutcome::Done:
        break;
      case catalogue::SaveOutcome::CloseFailed:
        con_.printf("Error closing output file\n");
        con_.printf("** Done **\n");
        return kMergeFailed;
      default:
        return writeError();
    }
    // The name was free in openOutput but may have been taken since; create then reports NameTaken
    // and leaves the other file as it is.
    switch (output_->create()) {
      case catalogue::SaveOutcome::Done:
        break;
      case catalogue::SaveOutcome::NameTaken:
        con_.fatalStop("File already exists");
      default:
        return writeError();
    }
    con_.printf("** Done **\n");
    return 0;
  }

  // Sorting brings equal names together, and each equal pair of neighbours gives one message, so a
  // name on three disks is reported twice. The merge goes on and its status does not change.
  void reportDuplicates() {
    std::vector<VolumeName> sorted = names_;
    std::sort(sorted.begin(), sorted.end(), [](const VolumeName& a, const VolumeName& b) {
      return std::memcmp(a.data(), b.data(), a.size()) < 0;
    });
    for (size_t i = 1; i < sorted.size(); ++i) {
      if (std::memcmp(sorted[i].data(), sorted[i - 1].data(), sorted[i].size()) == 0) {
        con_.printf("Error: duplicate volume name %s\n", sorted[i].data());
      }
    }
  }

  /// Drops the output, so that nothing incomplete stands under its name.
  void abandonOutput() { output_.reset(); }

  // Also reached from openInput, before there is an output; dropping a null output_ does nothing.
  int readError() {
    con_.printf("Error reading input file\n");
    abandonOutput();
    return kMergeFailed;
  }

  int writeError() {
    con_.printf("Error writing output file\n");
    abandonOutput();
    return kMergeFailed;
  }

  platform::Platform& os_;
  console::Console con_;
  Input first_;
  Input second_;
  std::vector<VolumeName> names_;
  // Null until openOutput succeeds, and again after abandonOutput.
  std::unique_ptr<catalogue::SafeSave> output_;
};

}  // namespace

int runVolmerge(platform::Platform& os) { return Merge(os).run(); }

}  // namespace volmerge
