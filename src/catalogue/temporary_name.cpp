#include "catalogue/temporary_name.h"

#include <cstdio>

namespace catalogue {

namespace {

/// Length of the drive and directory part of a name, left as it stands.
size_t directoryPrefixLength(const std::string& name) {
  size_t start = (name.size() >= 2 && name[1] == ':') ? 2 : 0;
  size_t last = name.find_last_of("\\/");
  if (last == std::string::npos || last < start) return start;
  return last + 1;
}

}  // namespace

std::optional<std::string> temporaryNameBeside(platform::Platform& os, const std::string& target) {
  const std::string prefix = target.substr(0, directoryPrefixLength(target));
  for (int n = 0; n < 10000; ++n) {
    char leaf[16];
    std::snprintf(leaf, sizeof leaf, "~DRV%04d.TMP", n);
    std::string candidate = prefix + leaf;
    if (os.fileExists(candidate)) continue;
    if (os.open(candidate, platform::OpenMode::Read)) continue;
    return candidate;
  }
  return std::nullopt;
}

std::string backupNameOf(const std::string& name) {
  size_t leafStart = directoryPrefixLength(name);
  size_t dot = name.find('.', leafStart);
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ".BAK";
}

}  // namespace catalogue
