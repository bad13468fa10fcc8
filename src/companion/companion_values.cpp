/*
 * Turns moments and member CRCs into the text the index keeps, and back. The reading functions are
 * strict: a text of another length, with other characters or out of range gives no value instead
 * of a near one. Each tests the length before it looks at the digits. The checks for hexadecimal
 * digits and clean UTF-8 work on whole texts and accept an empty one.
 */
#include "companion/companion_values.h"

#include <cstdio>

#include "checksum/digest_text.h"
#include "platform/cp437.h"

namespace companion {
namespace {

/// The number in the digits at text[at] to text[at + n - 1], or -1.
int digits(std::string_view text, size_t at, size_t n) {
  // The caller must have made sure that the text reaches to at + n. A result of -1 cannot be
  // mistaken for a number, since digits alone never give a negative one.
  int value = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

bool isLowerHex(std::string_view text) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string timestampText(const Timestamp& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", unsigned{t.year},
                unsigned{t.month}, unsigned{t.day}, unsigned{t.hour}, unsigned{t.minute},
                unsigned{t.second});
  return text;
}

std::optional<Timestamp> timestampFromText(std::string_view text) {
  // The length comes first, so that the fixed places after it exist when they are looked at.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
  const int hour = digits(text, 11, 2), minute = digits(text, 14, 2);
  const int second = digits(text, 17, 2);
  // The -1 from digits() falls below each lower bound, so a stray letter is refused here along
  // with a month of 13.
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  return Timestamp{static_cast<uint16_t>(year),  static_cast<uint8_t>(month),
                   static_cast<uint8_t>(day),    static_cast<uint8_t>(hour),
                   static_cast<uint8_t>(minute), static_cast<uint8_t>(second)};
}

const char* memberCrcKindText(MemberCrcKind kind) {
  return kind == MemberCrcKind::Crc16 ? "crc16" : "crc32";
}

std::optional<MemberCrcKind> memberCrcKindFromText(std::string_view text) {
  if (text == "crc16") return MemberCrcKind::Crc16;
  if (text == "crc32") return MemberCrcKind::Crc32;
  return std::nullopt;
}

std::string memberCrcText(const MemberCrc& crc) {
  // A CRC-16 sits in the low half of the value: 0xBB3D gives eight digits "0000bb3d", of which the
  // last four are kept. A larger value would lose its upper digits, so writeCompanion refuses one
  // beforehand.
  const std::string eight = checksum::crc32Text(crc.value);
  return crc.kind == MemberCrcKind::Crc16 ? eight.substr(4) : eight;
}

std::optional<uint32_t> memberCrcValueFromText(MemberCrcKind kind, std::string_view text) {
  if (text.size() != (kind == MemberCrcKind::Crc16 ? 4u : 8u) || !isLowerHex(text)) {
    return std::nullopt;
  }
  return checksum::crc32FromText(text);
}

bool isCleanUtf8(std::string_view text) {
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte != 0 && byte < 0x80) {  // ASCII other than NUL, the common case
      text.remove_prefix(1);
      continue;
    }
    const platform::Utf8Step step = platform::decodeUtf8(text);
    // A step of length 0 must end the loop, as the text would otherwise never get shorter. A NUL
    // skips the quick path above and is refused here.
    if (step.length == 0 || !step.character || *step.character == 0) return false;
    text.remove_prefix(step.length);
  }
  return true;
}

}  // namespace companion
