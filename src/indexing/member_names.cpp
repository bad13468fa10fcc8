#include "indexing/member_names.h"

#include <algorithm>
#include <map>

#include "platform/cp437.h"
#include "platform/dos_alias.h"
#include "platform/dos_names.h"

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
  // Each distinct name (letters a to z read as upper case) once, in byte
  // order, as a directory lists its names: an 8.3 name then keeps itself
  // however often the archive holds it, and each other name gets an alias
  // that no member's own name takes.
  std::vector<std::string> keys(stored.size());
  std::map<std::string, std::string> distinct;  // key -> the name as first met
  for (size_t i = 0; i < stored.size(); ++i) {
    std::string unicode = isUtf8(stored[i]) ? stored[i] : platform::cp437ToUtf8(stored[i]);
    keys[i] = platform::dosUpper(unicode);
    distinct.emplace(keys[i], std::move(unicode));
  }
  std::vector<std::string> byName;
  byName.reserve(distinct.size());
  for (const auto& [key, name] : distinct) byName.push_back(name);
  std::sort(byName.begin(), byName.end());
  std::vector<std::string> dosNames = platform::assignDosNames(byName);
  std::map<std::string, std::string> dosOf;
  for (size_t k = 0; k < byName.size(); ++k) {
    dosOf[platform::dosUpper(byName[k])] = std::move(dosNames[k]);
  }
  std::vector<std::string> dos;
  dos.reserve(stored.size());
  for (const std::string& key : keys) dos.push_back(dosOf[key]);
  return dos;
}

}  // namespace indexing
