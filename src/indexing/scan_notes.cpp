/*
 * Collects what a companion index needs beyond the catalogue's own entries, and does nothing while
 * no index is kept. Each noting function first asks noteTakingOf what is wanted. File and member
 * notes are attached to an entry already in the catalogue, whereas disk notes are added on their
 * own and their index is handed back to the caller. Checksums come from streaming bytes through
 * one sink that also counts them, and that count decides whether a file's sums are used.
 */
#include "indexing/scan_notes.h"

#include <memory>
#include <vector>

#include "checksum/crc32.h"
#include "checksum/sha1.h"
#include "platform/dos_names.h"

namespace indexing {

namespace {

/// Takes the CRC-32 and SHA-1 of the bytes it is given, and counts them.
class SumSink : public platform::ByteSink {
 public:
  void take(const uint8_t* data, size_t size) override {
    crc_.update(data, size);
    sha_.update(data, size);
    count_ += size;
  }
  companion::Sums sums() const { return companion::Sums{crc_.finish(), sha_.finish()}; }
  uint64_t count() const { return count_; }

 private:
  checksum::Crc32 crc_;
  checksum::Sha1 sha_;
  uint64_t count_ = 0;
};

/// The checksums of the file at `path` when it holds exactly `size` bytes.
std::optional<companion::Sums> contentSums(program::Program& p, const std::string& path,
                                           uint32_t size) {
  std::unique_ptr<platform::File> in = p.os.open(path, platform::OpenMode::Read);
  if (!in) return std::nullopt;
  std::vector<std::string>& problems = p.indexing.diskProblems;
  // Copied before any reading, so they stay recorded even if the sums are dropped below.
  problems.insert(problems.end(), in->problems().begin(), in->problems().end());
  SumSink sums;
  std::vector<uint8_t> buffer(64 * 1024);
  // One byte beyond the size tells a file that has grown since it was listed.
  for (uint64_t left = uint64_t{size} + 1; left > 0;) {
    const size_t got =
        in->read(buffer.data(), static_cast<size_t>(std::min<uint64_t>(left, buffer.size())));
    if (got == 0) break;
    sums.take(buffer.data(), got);
    left -= got;
  }
  in->close();
  if (sums.count() != size) return std::nullopt;
  return sums.sums();
}

/// The notes of file `index`, made now if it has none.
catalogue::FileNotes& notesOf(catalogue::Catalogue& cat, uint16_t index) {
  catalogue::FileEntry& f = cat.file(index);
  // The entry stores only an index into cat.notes.files, so later calls for the same file reach
  // the same notes.
  if (f.notes == catalogue::kNoNotes) f.notes = cat.notes.add(catalogue::FileNotes{});
  return cat.notes.files[f.notes];
}

companion::Timestamp now(platform::Platform& os) {
  const platform::Date d = os.today();
  const platform::TimeOfDay t = os.timeOfDay();
  return companion::Timestamp{d.year, d.month, d.day, t.hour, t.minute, t.second};
}

}  // namespace

NoteTaking noteTakingOf(const program::Program& p) {
  const catalogue::CatalogueNotes& n = p.cat.notes;
  // Asking for checksums has no effect unless notes are kept.
  return NoteTaking{n.kept, n.kept && (n.settings.fillChecksums || p.indexing.checksumsAsked)};
}

void keepNotes(program::Program& p, bool readContents) {
  p.cat.notes.kept = true;
  p.indexing.checksumsAsked = readContents;
}

void noteScannedFile(program::Program& p, uint16_t index, const std::string& path,
                     const std::string& longName) {
  const NoteTaking taking = noteTakingOf(p);
  if (!taking.names) return;
  std::optional<companion::Sums> sums;
  if (taking.contents) sums = contentSums(p, path, p.cat.file(index).size);
  // Leaves before notesOf, so a file with nothing to tell gets no empty notes.
  if (longName.empty() && !sums) return;
  catalogue::FileNotes& n = notesOf(p.cat, index);
  if (!longName.empty()) n.longName = longName;
  if (sums) {
    n.contentSize = p.cat.file(index).size;
    n.content = sums;
  }
}

void noteMember(program::Program& p, uint16_t index, const std::string& storedName,
                const std::optional<companion::MemberCrc>& crc) {
  if (!noteTakingOf(p).names) return;
  catalogue::FileNotes& n = notesOf(p.cat, index);
  if (!storedName.empty()) n.longName = platform::safeLongName(storedName);
  n.memberCrc = crc;
}

uint32_t noteDisk(program::Program& p, char letter) {
  const NoteTaking taking = noteTakingOf(p);
  if (!taking.names) return catalogue::kNoNotes;
  catalogue::DiskNotes n;
  if (std::optional<platform::MediumSource> source = p.os.mediumSource(letter)) {
    n.sourcePath = platform::safeHostPath(source->path);
    n.sourceKind = source->kind;
    n.sourceSize = source->size;
    // A directory used as a disk gets its source noted but no checksums.
    if (taking.contents && source->kind != "directory") {
      SumSink image;
      if (p.os.readMediumBytes(letter, &image, nullptr)) {
        // The bytes actually read replace the size the source stated, which remains if the read
        // fails.
        n.sourceSize = image.count();
        n.image = image.sums();
        // Here the sectors are the image's own bytes, so one pass serves both. Otherwise a second
        // pass below reads the sectors, whether or not the image could be read.
        if (source->sectorsAreImage) {
          n.sectorsSize = image.count();
          n.sectors = n.image;
        }
      }
      SumSink sectors;
      if (!source->sectorsAreImage && p.os.readMediumBytes(letter, nullptr, &sectors)) {
        n.sectorsSize = sectors.count();
        n.sectors = sectors.sums();
      }
    }
  }
  n.indexedAt = now(p.os);
  return p.cat.notes.add(std::move(n));
}

}  // namespace indexing
