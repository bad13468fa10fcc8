/*
 * Turns the attribute list of one rom element into a checked DatRom. romFromAttributes first
 * gathers the raw values in whatever order they come, then converts them one by one and returns at
 * the first that is unsound, with a message that quotes it.
 */
#include "dat/rom_attributes.h"

#include <cstring>
#include <string_view>

#include "checksum/digest_text.h"

namespace dat {
namespace {

/// A decimal number of at most 19 digits (below 2^63), or none.
std::optional<uint64_t> decimal(std::string_view text) {
  // Nineteen nines are still below 2^64, about 1.8e19, so value cannot overflow in the loop.
  if (text.empty() || text.size() > 19) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

/// The value as it is quoted in a message: cut short when long.
std::string quoted(std::string_view value) {
  constexpr size_t kShown = 48;
  if (value.size() <= kShown) return "\"" + std::string(value) + "\"";
  return "\"" + std::string(value.substr(0, kShown)) + "...\"";
}

}  // namespace

std::string romFromAttributes(const char** attributes, DatRom& rom) {
  std::string_view size, crc, md5, sha1;
  for (const char** a = attributes; a[0]; a += 2) {
    const std::string_view key = a[0];
    if (key == "name") rom.name = a[1];
    if (key == "size") size = a[1];
    if (key == "crc") crc = a[1];
    if (key == "md5") md5 = a[1];
    if (key == "sha1") sha1 = a[1];
    if (key == "status") rom.status = a[1];
  }
  // Checked first, since every later message names the ROM.
  if (rom.name.empty()) return "a rom without a name";
  const std::string which = "rom " + quoted(rom.name) + ": ";
  // The condition tests whether the optional holds a number, not the number itself, so a size of
  // "0" is accepted.
  if (!size.empty() && !(rom.size = decimal(size))) {
    return which + "the size " + quoted(size) + " is not a number of bytes";
  }
  if (!crc.empty() && !(rom.crc32 = checksum::crc32FromText(crc))) {
    return which + "the crc " + quoted(crc) + " is not a CRC-32";
  }
  if (!md5.empty()) {
    // Read into a local, so rom.md5 stays unset when the text is refused.
    Md5Digest digest;
    if (!checksum::readHex(md5, digest)) return which + "the md5 " + quoted(md5) + " is not an MD5";
    rom.md5 = digest;
  }
  if (!sha1.empty() && !(rom.sha1 = checksum::sha1FromText(sha1))) {
    return which + "the sha1 " + quoted(sha1) + " is not a SHA-1";
  }
  return "";
}

}  // namespace dat
