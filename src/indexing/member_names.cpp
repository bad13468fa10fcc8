#include "indexing/member_names.h"

#include <algorithm>
#include <numeric>

#include "media/dos_alias.h"
#include "platform/cp437.h"

namespace indexing {

namespace {

bool isUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    platform::Utf8Step step = platform::decodeUtf8(bytes);
    if (step.length == 0 || !step.character) return false;
    bytes.remove_prefix(step.length);
  }
  return true;
}

}  // namespace

std::string_view withoutArchivePath(std::string_view stored) {
  size_t cut = stored.find_last_of("/\\");
  return cut == std::string_view::npos ? stored : stored.substr(cut + 1);
}

std::vector<std::string> memberDosNames(const std::vector<std::string>& stored) {
  std::vector<std::string> unicode;
  unicode.reserve(stored.size());
  for (const std::string& name : stored) {
    unicode.push_back(isUtf8(name) ? name : platform::cp437ToUtf8(name));
  }
  // The aliases are assigned as for a directory, whose names come in byte
  // order: the first of two names that read alike keeps the plain name.
  std::vector<size_t> byName(unicode.size());
  std::iota(byName.begin(), byName.end(), size_t{0});
  std::stable_sort(byName.begin(), byName.end(),
                   [&unicode](size_t a, size_t b) { return unicode[a] < unicode[b]; });
  std::vector<std::string> sorted;
  sorted.reserve(unicode.size());
  for (size_t i : byName) sorted.push_back(unicode[i]);
  std::vector<std::string> dosSorted = media::assignDosNames(sorted);
  std::vector<std::string> dos(stored.size());
  for (size_t k = 0; k < byName.size(); ++k) dos[byName[k]] = std::move(dosSorted[k]);
  return dos;
}

}  // namespace indexing
