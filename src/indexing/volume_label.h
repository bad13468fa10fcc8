#pragma once
// Reading the volume label of a disk (the label mode of searchDirectory).

#include <optional>
#include <string>

namespace program {
struct Program;
}  // namespace program

namespace indexing {

/// The label of the disk whose drive letter is the first character of
/// `pattern` ("A:\\*.*" or "A:\\"), cut at a line end and padded with blanks
/// to 11 characters, or none when the disk has no label.
std::optional<std::string> readLabel(program::Program& p, const char* pattern);

}  // namespace indexing
