#pragma once
// What a host path names, and why it cannot be opened, as the drive
// mappings ask before they put a drive behind a letter.

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

/// What a host path names, links on the way followed.
enum class PathKind { Missing, Directory, File, BlockDevice, Other };

/// The kind of `path`; Missing (with errno in `error`, when given) when it
/// cannot be looked at.
PathKind pathKind(const std::string& path, int* error = nullptr);

/// Why `path`, a directory, a file or a block device, cannot be opened for
/// reading, as reasonFor words it; "" when it can.
std::string whyUnopenable(const std::string& path);

/// The text of an errno value as a phrase: "no such file or directory".
std::string reasonFor(int error);

/// Reads the first bytes of the file at `path` into `into`, at most `n`;
/// how many came (0 when it cannot be read).
size_t readHead(const std::string& path, uint8_t* into, size_t n);

}  // namespace host
