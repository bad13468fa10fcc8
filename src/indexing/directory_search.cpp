#include "indexing/directory_search.h"

#include <cstring>
#include <memory>

#include "catalogue/text_lines.h"
#include "indexing/archive_kind.h"
#include "indexing/archive_members.h"
#include "indexing/entry_name.h"
#include "indexing/scan_limits.h"
#include "indexing/scan_notes.h"
#include "indexing/scanned_file.h"
#include "platform/screen_code.h"
#include "program/program.h"

namespace indexing {

namespace {

constexpr uint8_t kIgnoredBits = platform::kReadOnly | platform::kArchive;  // 21h

/// The directory a search pattern searches, with its final backslash
/// ("A:\\UTIL\\" of "A:\\UTIL\\*.*").
std::string directoryOf(const std::string& pattern) {
  return pattern.substr(0, pattern.size() >= 3 ? pattern.size() - 3 : 0);
}

/// What cataloguing one file tells the search (which found it).
ScanStep catalogueFile(program::Program& p, const std::string& pattern,
                       const platform::FoundEntry& found, const char* name,
                       const platform::DirectorySearch& search) {
  catalogue::Catalogue& cat = p.cat;
  if (fileTableFull(p)) return ScanStep::Stop;
  catalogue::FileEntry entry;
  splitEntryName(name, std::strlen(name), entry);
  entry.date = found.date;
  entry.time = found.time;
  entry.size = found.size;
  entry.volume = cat.volumeCount() & 0x7FFF;
  entry.dir = p.indexing.currentDir;
  bool isArchive = isArchiveExtension(entry.ext);
  const bool kept = keepScannedFile(p, entry);
  if (noteTakingOf(p).names) {
    noteScannedFile(p, static_cast<uint16_t>(cat.fileCount() - 1), directoryOf(pattern) + name,
                    search.longName());
  }
  if (!kept) return ScanStep::Stop;
  if (p.cfg.extractArc && isArchive && addArchiveMembers(p, pattern, name) == ScanStep::Stop) {
    return ScanStep::Stop;
  }
  return ScanStep::GoOn;
}

/// Runs a search of `pattern` for entries whose attribute, the read-only
/// and archive bits aside, is exactly `attribute`, and hands each entry and
/// its name to `take` until it answers false or the scan is stopped.
template <typename Take>
void searchEntries(program::Program& p, const std::string& pattern, uint8_t attribute, Take take) {
  platform::Found search = p.os.findFirst(pattern, attribute);
  std::vector<std::string>& problems = p.indexing.diskProblems;
  problems.insert(problems.end(), search.problems.begin(), search.problems.end());
  std::vector<std::string>& unread = p.indexing.unreadDirectories;
  unread.insert(unread.end(), search.unreadDirectories.begin(), search.unreadDirectories.end());
  platform::FoundEntry found;
  const uint8_t wanted = attribute | kIgnoredBits;
  while (search && !scanStopped(p) && search->next(found)) {
    if ((found.attributes | kIgnoredBits) != wanted) continue;
    char name[sizeof found.name + 1] = {};
    std::memcpy(name, found.name, sizeof found.name);
    catalogue::cutAtLineEnd(name);
    if (!take(found, name, *search.search)) return;
  }
}

}  // namespace

FileSearch catalogueFiles(program::Program& p, const std::string& pattern) {
  FileSearch result = FileSearch::NoFiles;
  searchEntries(p, pattern, 0,
                [&](const platform::FoundEntry& found, const char* name,
                    const platform::DirectorySearch& search) {
                  result = FileSearch::FilesFound;
                  switch (catalogueFile(p, pattern, found, name, search)) {
                    case ScanStep::GoOn:
                      return true;
                    case ScanStep::Stop:
                      return false;
                  }
                  return false;
                });
  return result;
}

std::vector<std::string> listSubdirectories(program::Program& p, const std::string& pattern) {
  std::vector<std::string> names;
  searchEntries(
      p, pattern, platform::kDirectory,
      [&](const platform::FoundEntry&, const char* name, const platform::DirectorySearch&) {
        // An empty name ends the list (it cannot be walked into).
        if (name[0] == '\0') return false;
        names.emplace_back(name);
        return true;
      });
  return names;
}

}  // namespace indexing
