#pragma once
// DOS file-name rules shared by every kind of drive.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// True when `mask` (DOS wild cards * and ?, 8.3 form) matches the 8.3 `name`
/// the way a DOS directory search matches it. "*.*" matches every name.
bool dosMaskMatch(const std::string& mask, const std::string& name);

/// Splits a DOS path at \ and / into its components; empty components are
/// dropped, so "\\UTIL\\" gives {"UTIL"}.
std::vector<std::string> splitDosPath(const std::string& path);

/// A byte of a name read from a medium (a directory entry, an archive
/// member, a volume label) as the programs keep it: a control character,
/// DEL and the characters that would change what a path means
/// (\ / : * ? " < > |) become '_'; every other byte stays.
char safeNameByte(char c);
/// `name` with each byte made safe by safeNameByte.
std::string safeName(std::string_view name);
/// A name as a medium or the host gives it beyond its 8.3 name (a VFAT
/// long name, a host file name, an archive member's stored name) as UTF-8
/// that is safe to keep and to show: bytes that are not UTF-8 are read as
/// code page 437; control characters (C0, DEL, C1), the characters that
/// reorder or hide text (U+2028, U+2029, U+200E, U+200F, U+202A to U+202E,
/// U+2066 to U+2069) and those safeNameByte replaces become '_'.
std::string safeLongName(std::string_view bytes);
/// A host path, cleaned as safeLongName cleans a name but with its path
/// characters kept.
std::string safeHostPath(std::string_view bytes);
/// The path with the empty extension of each component dropped: as on DOS,
/// "NOEXT." names NOEXT and "\\UTIL.\\X." names \\UTIL\\X. "." and ".." stay.
std::string withoutEmptyExtensions(const std::string& path);

/// Upper-cases the letters a to z only.
std::string dosUpper(const std::string& text);

/// True when the name is a valid 8.3 name (1-8 characters, optional dot and
/// 1-3 characters, no characters DOS forbids, at most one dot).
bool isValid83(const std::string& name);

/// True when `label` (at most 11 characters, blank-padded to 11) may be
/// written as a volume label: not blank and not beginning with a blank,
/// printable ASCII only, none of the characters DOS forbids in a name and no
/// dot. Labels outside this are refused, as disk checkers would reject them.
bool isValidVolumeLabel(const std::string& label);

/// True when a directory search for `searchAttributes` hands out an entry
/// with `entryAttributes`: plain entries always; hidden, system and
/// directory entries only when the search asks for them; volume labels only
/// to a search for labels.
bool dosSearchTakes(uint8_t searchAttributes, uint8_t entryAttributes);

/// Case-insensitive comparison of two names (letters a to z only).
bool sameDosName(const std::string& a, const std::string& b);

}  // namespace platform
