#pragma once
// The forms the companion index keeps its values in, both ways: moments
// as "YYYY-MM-DD HH:MM:SS", a member's CRC as four or eight hexadecimal
// digits beside its kind ("crc16", "crc32"), and the check that a text is
// UTF-8 without NUL bytes.

#include <optional>
#include <string>
#include <string_view>

#include "companion/companion_rows.h"

namespace companion {

std::string timestampText(const Timestamp& t);
/// The moment, or none when the text is not one (in form or in range).
std::optional<Timestamp> timestampFromText(std::string_view text);

const char* memberCrcKindText(MemberCrcKind kind);
std::optional<MemberCrcKind> memberCrcKindFromText(std::string_view text);
std::string memberCrcText(const MemberCrc& crc);
/// The CRC of `kind` whose digits are `text`, or none when they are not
/// its four or eight lower-case hexadecimal digits.
std::optional<uint32_t> memberCrcValueFromText(MemberCrcKind kind, std::string_view text);

/// True when `text` is nothing but lower-case hexadecimal digits, the form
/// checksums are kept in.
bool isLowerHex(std::string_view text);

/// True when `text` is UTF-8 and holds no NUL byte.
bool isCleanUtf8(std::string_view text);

}  // namespace companion
