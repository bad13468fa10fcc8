#include "indexing/directory_search.h"

#include <cstring>
#include <memory>
#include <new>

#include "catalogue/text_lines.h"
#include "indexing/arc_members.h"
#include "indexing/entry_name.h"
#include "indexing/scan_limits.h"
#include "indexing/scanned_file.h"
#include "indexing/volume_label.h"
#include "program/program.h"

namespace indexing {

namespace {

constexpr char kBell = 7;
constexpr uint8_t kIgnoredBits = platform::kReadOnly | platform::kArchive;  // 21h

/// What cataloguing one file tells the search.
enum class FileOutcome { Next, Stop, OutOfMemory };

FileOutcome catalogueFile(program::Program& p, const std::string& pattern,
                          const platform::FoundEntry& found, const char* name) {
  catalogue::Catalogue& cat = p.cat;
  if (fileTableFull(p)) return FileOutcome::Stop;
  std::unique_ptr<catalogue::FileEntry> entry(new (std::nothrow) catalogue::FileEntry);
  if (!entry) return FileOutcome::OutOfMemory;
  splitEntryName(name, std::strlen(name), *entry);
  entry->date = found.date;
  entry->time = found.time;
  entry->size = found.size;
  entry->volume = cat.volumeCount & 0x7FFF;
  entry->dir = p.indexing.currentDir;
  bool isArchive = std::strcmp(entry->ext, "ARC") == 0;
  if (!keepScannedFile(p, std::move(entry))) return FileOutcome::Stop;
  if (p.cfg.extractArc && isArchive && addArcMembers(p, pattern, name) != 0) return FileOutcome::Stop;
  return FileOutcome::Next;
}

}  // namespace

std::optional<std::string> searchDirectory(program::Program& p, const std::string& pattern,
                                    uint8_t attribute) {
  if (attribute == kLabelMode) return readLabel(p, pattern.c_str());

  std::string result;
  std::unique_ptr<platform::DirectorySearch> search = p.os.findFirst(pattern, attribute);
  platform::FoundEntry found;
  const uint8_t wanted = attribute | kIgnoredBits;
  while (search && !scanStopped(p) && search->next(found)) {
    if ((found.attributes | kIgnoredBits) != wanted) continue;
    char name[sizeof found.name + 1] = {};
    std::memcpy(name, found.name, sizeof found.name);
    catalogue::cutAtLineEnd(name);

    if (attribute == kSubdirectoryMode) {
      result.append(name, std::strlen(name) + 1);
    } else {
      if (result.empty()) result.push_back('F');
    }
    if ((found.attributes | kIgnoredBits) == (platform::kDirectory | kIgnoredBits)) continue;

    FileOutcome outcome = catalogueFile(p, pattern, found, name);
    if (outcome == FileOutcome::OutOfMemory) {
      p.con.printf("%cOut of memory in FILEDIRX\n", kBell);
      return std::nullopt;
    }
    if (outcome == FileOutcome::Stop) break;
  }
  if (attribute == kSubdirectoryMode) result.push_back('\0');
  return result;
}

}  // namespace indexing
