/*
 * Converts digests to and from hexadecimal text. Writing goes through one digit string, so output
 * is lower case. There are two readers: readHex takes either case and stops at the first bad
 * digit, while readLowerHex looks each character up in a table built at compile time and judges
 * the whole text once at the end. The SHA-1 reader rests on readHex; the CRC-32 reader has its own
 * loop because its text may be short.
 */
#include "checksum/digest_text.h"

namespace checksum {
namespace {

constexpr char kDigits[] = "0123456789abcdef";

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// The value of each lower-case hexadecimal digit, 0xFF for any other byte.
struct LowerDigits {
  uint8_t value[256];
  constexpr LowerDigits() : value() {
    for (int c = 0; c < 256; ++c) value[c] = 0xFF;
    for (int c = '0'; c <= '9'; ++c) value[c] = static_cast<uint8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) value[c] = static_cast<uint8_t>(c - 'a' + 10);
  }
};
constexpr LowerDigits kLowerDigits;

}  // namespace

bool readLowerHex(std::string_view text, std::span<uint8_t> out) {
  if (text.size() != out.size() * 2) return false;
  uint8_t bad = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t high = kLowerDigits.value[static_cast<uint8_t>(text[2 * i])];
    const uint8_t low = kLowerDigits.value[static_cast<uint8_t>(text[2 * i + 1])];
    // A digit's value is at most 0x0F and the table's mark for other bytes is 0xFF, so a high bit
    // set here means that some character was not a lower-case digit.
    bad |= static_cast<uint8_t>(high | low);
    out[i] = static_cast<uint8_t>(high << 4 | (low & 15));
  }
  return (bad & 0xF0) == 0;
}

std::string hexText(std::span<const uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

std::string crc32Text(uint32_t crc) {
  std::string text(8, '0');
  // Filled from the last digit back, so small values keep their leading zeros: 0xA gives
  // "0000000a".
  for (int i = 7; i >= 0; --i, crc >>= 4) text[static_cast<size_t>(i)] = kDigits[crc & 15];
  return text;
}

bool readHex(std::string_view text, std::span<uint8_t> out) {
  if (text.size() != out.size() * 2) return false;
  for (size_t i = 0; i < out.size(); ++i) {
    const int high = digitValue(text[2 * i]);
    const int low = digitValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    out[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return true;
}

std::optional<Sha1Digest> sha1FromText(std::string_view text) {
  Sha1Digest digest;
  if (!readHex(text, digest)) return std::nullopt;
  return digest;
}

std::optional<uint32_t> crc32FromText(std::string_view text) {
  // Eight digits fill the 32 bits exactly, so the shift below never pushes a digit out.
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t crc = 0;
  for (char c : text) {
    const int digit = digitValue(c);
    if (digit < 0) return std::nullopt;
    crc = crc << 4 | static_cast<uint32_t>(digit);
  }
  return crc;
}

}  // namespace checksum
