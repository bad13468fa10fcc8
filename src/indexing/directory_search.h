#pragma once
// The directory-search routine of the scan, in its three modes.

#include <cstdint>
#include <optional>
#include <string>

namespace program {
struct Program;
}  // namespace program

namespace indexing {

/// Attribute values that choose the mode of searchDirectory.
enum SearchMode : uint8_t {
  kFileMode = 0x00,          // catalogue the plain files of the directory
  kLabelMode = 0x08,         // read the volume label of the drive
  kSubdirectoryMode = 0x10,  // list the subdirectories of the directory
};

/// Searches `pattern` ("A:\\UTIL\\*.*") for entries whose attribute, the
/// read-only and archive bits aside, is exactly `attribute`.
/// File mode: catalogues each plain file (and, when archives are read, the
/// members of each .ARC file) and returns "F" when a file was taken, else "".
/// Subdirectory mode: returns each name followed by a zero byte, and one more
/// zero byte at the end. Label mode: the label, 11 characters, or none.
/// None also after running out of memory (the message has been printed).
std::optional<std::string> searchDirectory(program::Program& p, const std::string& pattern,
                                    uint8_t attribute);

}  // namespace indexing
