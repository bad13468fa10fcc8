#pragma once
// Reading the volume label of a disk.

#include <optional>
#include <string>

#include "config/program.h"

namespace indexing {

/// The label of the disk that `pattern` ("A:\\*.*") names, padded with
/// blanks to 11 characters, or none when the disk has no label.
std::optional<std::string> readLabel(config::Program& p, const char* pattern);

}  // namespace indexing
