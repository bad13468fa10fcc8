#include "platform/dos_alias.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/cp437.h"
#include "platform/dos_names.h"

namespace platform {

namespace {

/// A character that may stand in a DOS name, as an alias keeps it: the
/// rule for every name read from a medium, and the characters a short name
/// may not hold besides.
char aliasCharacter(char c) {
  if (c != '\0' && std::strchr("+,;=[]", c)) return '_';
  return safeNameByte(c);
}

/// The plain form of a host name when it is a valid 8.3 name, else empty.
std::string plainDosName(const std::string& hostName) {
  // ASCII reads the same in both; most names are. No 8.3 name is longer
  // than twelve characters.
  bool ascii = true;
  for (char c : hostName) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return hostName.size() <= 12 && isValid83(hostName) ? dosUpper(hostName) : "";
  auto cp437 = utf8ToCp437(hostName);
  if (!cp437 || !isValid83(*cp437)) return "";
  return dosUpper(*cp437);
}

/// Base and extension an alias is made from: leading dots and blanks go,
/// the extension is what follows the last dot. Of the base only the first
/// six characters are kept: no alias has room for more.
void aliasParts(const std::string& hostName, std::string& base, std::string& ext) {
  constexpr size_t kLongestStem = 6;  // "~1" leaves six of the eight places
  bool ascii = true;
  for (char c : hostName) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  std::string converted;
  if (!ascii) {
    Utf8Step step;
    for (std::string_view rest = hostName; !rest.empty(); rest.remove_prefix(step.length)) {
      step = decodeUtf8(rest);
      if (step.length == 0) break;
      std::optional<uint8_t> byte;
      if (step.character) byte = cp437FromUnicode(*step.character);
      converted += byte ? static_cast<char>(*byte) : '_';
    }
  }
  const std::string& text = ascii ? hostName : converted;
  base.clear();
  ext.clear();
  size_t first = text.find_first_not_of(". ");
  if (first == std::string::npos) {
    base = "_";
    return;
  }
  size_t dot = text.rfind('.');
  if (dot < first) dot = std::string::npos;
  size_t baseEnd = dot == std::string::npos ? text.size() : dot;
  for (size_t i = first; i < baseEnd && base.size() < kLongestStem; ++i) {
    if (text[i] != ' ' && text[i] != '.') base += aliasCharacter(text[i]);
  }
  if (dot != std::string::npos) {
    for (size_t i = dot + 1; i < text.size() && ext.size() < 3; ++i) {
      if (text[i] != ' ') ext += aliasCharacter(text[i]);
    }
  }
  base = dosUpper(base);
  ext = dosUpper(ext);
  if (base.empty()) base = "_";
}

}  // namespace

std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNames) {
  std::vector<std::string> names(hostNames.size());
  std::unordered_set<std::string> taken;
  taken.reserve(hostNames.size() * 2);
  for (size_t i = 0; i < hostNames.size(); ++i) {
    std::string plain = plainDosName(hostNames[i]);
    if (!plain.empty() && taken.insert(plain).second) names[i] = plain;
  }
  // An alias is its stem cut to fit, "~", a number and the extension. The
  // stem cut for a number's width and the extension together (the "family")
  // fix every alias that family can give, so the next free number of a
  // family is kept: each name starts where the last one of its family
  // stopped, instead of trying ~1, ~2, ... again. Every number below a
  // family's next one is taken, so each name still gets the lowest free
  // number, as trying them one by one would give. Names of the same base
  // and extension try the same aliases in the same order, so each starts
  // from the number after the last one of them.
  std::unordered_map<std::string, unsigned> nextNumber;
  std::unordered_map<std::string, unsigned> nextForBase;
  for (size_t i = 0; i < hostNames.size(); ++i) {
    if (!names[i].empty()) continue;
    std::string base, ext;
    aliasParts(hostNames[i], base, ext);
    unsigned& resume = nextForBase[base + '.' + ext];
    for (unsigned n = std::max(resume, 1u);;) {
      std::string tail = "~" + std::to_string(n);
      std::string stem = base.substr(0, 8 - tail.size());
      std::string family = stem + '.' + ext;
      unsigned& next = nextNumber[family];
      if (next > n) {
        n = next;  // the numbers between are taken; the stem may get shorter
        continue;
      }
      std::string candidate = stem + tail;
      if (!ext.empty()) candidate += "." + ext;
      next = ++n;
      if (taken.insert(candidate).second) {
        names[i] = std::move(candidate);
        resume = n;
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
