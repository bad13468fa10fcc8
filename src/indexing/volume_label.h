#pragma once
// Reading the volume label of a disk.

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

/// True when Ctrl-C was pressed while a disk was read (the break flag is
/// set; a sector image's decoding ends at once): says "\n*** Command
/// aborted ***\n" and clears the flag.
bool readInterrupted(program::Program& p);

}  // namespace indexing
