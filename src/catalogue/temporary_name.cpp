#include "catalogue/temporary_name.h"

#include <cstdio>
#include <vector>

namespace catalogue {

namespace {

constexpr int kScratchNames = 10000;

/// Length of the drive and directory part of a name, left as it stands.
size_t directoryPrefixLength(const std::string& name) {
  size_t start = (name.size() >= 2 && name[1] == ':') ? 2 : 0;
  size_t last = name.find_last_of("\\/");
  if (last == std::string::npos || last < start) return start;
  return last + 1;
}

std::string directoryOf(const std::string& name) {
  return name.substr(0, directoryPrefixLength(name));
}

std::string scratchName(const std::string& directory, int n) {
  char leaf[16];
  std::snprintf(leaf, sizeof leaf, "~DRV%04d.TMP", n);
  return directory + leaf;
}

/// Tries `step` on the scratch names beside `target` in turn until it
/// succeeds, or fails on a name that nothing holds (so that the next name
/// would fail the same way). The name it succeeded on, or none.
template <typename Step>
std::optional<std::string> firstFreeName(platform::Platform& os, const std::string& target,
                                         Step step) {
  const std::string directory = directoryOf(target);
  for (int n = 0; n < kScratchNames; ++n) {
    std::string candidate = scratchName(directory, n);
    if (step(candidate)) return candidate;
    if (!os.nameTaken(candidate)) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ScratchFile> createScratchBeside(platform::Platform& os, const std::string& target) {
  std::unique_ptr<platform::File> file;
  std::optional<std::string> name = firstFreeName(os, target, [&](const std::string& candidate) {
    file = os.createFile(candidate);
    return file != nullptr;
  });
  if (!name) return std::nullopt;
  return ScratchFile{*name, std::move(file)};
}

std::optional<std::string> moveAside(platform::Platform& os, const std::string& name) {
  return firstFreeName(
      os, name, [&](const std::string& candidate) { return os.renameFile(name, candidate); });
}

void removeLeftoverScratch(platform::Platform& os, const std::string& target) {
  const std::string directory = directoryOf(target);
  std::vector<std::string> leftovers;
  if (auto search = os.findFirst(directory + "~DRV????.TMP", 0)) {
    platform::FoundEntry e;
    while (search->next(e)) leftovers.emplace_back(e.name);
  }
  for (const std::string& leaf : leftovers) os.removeFile(directory + leaf);
}

std::string backupNameOf(const std::string& name) {
  size_t leafStart = directoryPrefixLength(name);
  size_t dot = name.find('.', leafStart);
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ".BAK";
}

}  // namespace catalogue
