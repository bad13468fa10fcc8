#pragma once
// Checksums as the text that tools print and DAT files and the companion
// index hold: hexadecimal digits, lower case when written, either case
// when read.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "checksum/sha1.h"

namespace checksum {

/// The bytes as two lower-case hexadecimal digits each.
std::string hexText(std::span<const uint8_t> bytes);
/// A CRC-32 as eight lower-case hexadecimal digits ("cbf43926").
std::string crc32Text(uint32_t crc);

/// Reads exactly 2 * out.size() hexadecimal digits into `out`; false (and
/// `out` unspecified) for any other text.
bool readHex(std::string_view text, std::span<uint8_t> out);
/// A SHA-1 of exactly 40 hexadecimal digits, or none.
std::optional<Sha1Digest> sha1FromText(std::string_view text);
/// A CRC-32 of one to eight hexadecimal digits (some tools drop leading
/// zeros), or none.
std::optional<uint32_t> crc32FromText(std::string_view text);

/// Reads exactly 2 * out.size() lower-case hexadecimal digits, the form
/// this system writes, into `out`; false (and `out` unspecified) for any
/// other text. One pass, for reading many.
bool readLowerHex(std::string_view text, std::span<uint8_t> out);

}  // namespace checksum
