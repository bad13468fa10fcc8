#include "media/dos_alias.h"

#include <cstring>
#include <set>

#include "platform/cp437.h"
#include "platform/dos_names.h"

namespace platform {

namespace {

/// A character that may stand in a DOS name, as an alias keeps it.
char aliasCharacter(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u < 32 || u == 127 || std::strchr("\"*+,/:;<=>?[\\]|", c)) return '_';
  return c;
}

/// The plain form of a host name when it is a valid 8.3 name, else empty.
std::string plainDosName(const std::string& hostName) {
  // ASCII reads the same in both; most names are.
  bool ascii = true;
  for (char c : hostName) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return isValid83(hostName) ? dosUpper(hostName) : "";
  auto cp437 = utf8ToCp437(hostName);
  if (!cp437 || !isValid83(*cp437)) return "";
  return dosUpper(*cp437);
}

/// Base and extension an alias is made from: leading dots and blanks go,
/// the extension is what follows the last dot.
void aliasParts(const std::string& hostName, std::string& base, std::string& ext) {
  std::string text;
  Utf8Step step;
  for (std::string_view rest = hostName; !rest.empty(); rest.remove_prefix(step.length)) {
    step = decodeUtf8(rest);
    if (step.length == 0) break;
    std::optional<uint8_t> byte;
    if (step.character) byte = cp437FromUnicode(*step.character);
    text += byte ? static_cast<char>(*byte) : '_';
  }
  size_t first = text.find_first_not_of(". ");
  text = first == std::string::npos ? "" : text.substr(first);
  size_t dot = text.rfind('.');
  std::string b = dot == std::string::npos ? text : text.substr(0, dot);
  std::string e = dot == std::string::npos ? "" : text.substr(dot + 1);
  base.clear();
  ext.clear();
  for (char c : b) {
    if (c != ' ' && c != '.') base += aliasCharacter(c);
  }
  for (char c : e) {
    if (c != ' ' && ext.size() < 3) ext += aliasCharacter(c);
  }
  base = dosUpper(base);
  ext = dosUpper(ext);
  if (base.empty()) base = "_";
}

}  // namespace

std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNames) {
  std::vector<std::string> names(hostNames.size());
  std::set<std::string> taken;
  for (size_t i = 0; i < hostNames.size(); ++i) {
    std::string plain = plainDosName(hostNames[i]);
    if (!plain.empty() && taken.insert(plain).second) names[i] = plain;
  }
  for (size_t i = 0; i < hostNames.size(); ++i) {
    if (!names[i].empty()) continue;
    std::string base, ext;
    aliasParts(hostNames[i], base, ext);
    for (unsigned n = 1;; ++n) {
      std::string tail = "~" + std::to_string(n);
      std::string candidate = base.substr(0, 8 - tail.size()) + tail;
      if (!ext.empty()) candidate += "." + ext;
      if (taken.insert(candidate).second) {
        names[i] = candidate;
        break;
      }
    }
  }
  return names;
}

DosStamp dosStampFor(std::time_t when) {
  std::tm tm{};
  DosStamp stamp;
  if (!localtime_r(&when, &tm)) return stamp;
  int year = tm.tm_year + 1900;
  if (year < 1980) return stamp;  // 1980-01-01 00:00:00
  if (year > 2107) {
    stamp.date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    stamp.time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    return stamp;
  }
  stamp.date = static_cast<uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  int second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  stamp.time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (second / 2));
  return stamp;
}

}  // namespace platform
