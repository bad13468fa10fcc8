#pragma once
// Writing a volume label onto a disk.

#include <optional>
#include <string>

namespace program {
struct Program;
}  // namespace program

namespace indexing {

/// Asks for a name and writes it as the label of the disk under `root`
/// ("A:\\"), renaming the label it has or creating one. Returns the name,
/// blank-padded to 11 characters, or none when the user typed nothing,
/// aborted, or the drive refused.
std::optional<std::string> writeDiskLabel(program::Program& p, const char* root);

}  // namespace indexing
